#include "desktop/WizardHost.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <memory>
#include <type_traits>

#include "desktop/Dpi.h"
#include "desktop/MessageWindowHost.h"
#include "desktop/Win32View.h"
#include "resources/resource.h"
#include "ui/Wizard.h"
#include "ui/WizardFieldLimits.h"

namespace {

// The greeting's font: Times New Roman, 30 logical units high at 96 DPI (scaled with the page's
// DPI, as the page's own font is), weight 50.
constexpr char kGreetingFace[] = "Times New Roman";
constexpr int kGreetingHeight = 30;
constexpr int kGreetingWeight = 50;

// The frame as a page sees it. Button requests are posted, not sent: when a page is passed
// over on the way to another, the requests are applied in order after the page change, so the
// page finally shown has the last word.
class SheetFrame : public WizardFrame {
 public:
  explicit SheetFrame(HWND page) : page_(page) {}
  void RequestButtons(unsigned buttons) override {
    DWORD flags = 0;
    if (buttons & kWizardBack) flags |= PSWIZB_BACK;
    if (buttons & kWizardNext) flags |= PSWIZB_NEXT;
    if (buttons & kWizardFinish) flags |= PSWIZB_FINISH;
    PostMessageA(GetParent(page_), PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
  }

 private:
  HWND page_;
};

// One page: its logic, and once its dialog exists, its view and frame. Lives on
// RunSetupWizard's stack for the life of the sheet.
struct PageRecord {
  WizardPageLogic* logic = nullptr;
  HFONT greetingFont = nullptr;  // page 1 only
  std::unique_ptr<Win32View> view;
  std::unique_ptr<SheetFrame> frame;
};

PageRecord* RecordOf(HWND page) {
  return reinterpret_cast<PageRecord*>(GetWindowLongPtrA(page, DWLP_USER));
}

// Answers a notification through the dialog's message result, as property sheets read it.
INT_PTR Answer(HWND page, LONG_PTR result) {
  SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
  return TRUE;
}

// Where Next or Back leads, as PSN_WIZNEXT and PSN_WIZBACK answer: the target's template, or
// -1 to stay.
LONG_PTR PageAnswer(int target) {
  if (target < 0 || target >= kWizardPageCount) return -1;
  return kWizardTemplates[target];
}

// Gives the greeting (page 1 only) its font for the page's DPI, and deletes the one it replaces.
void SetGreetingFont(HWND page, PageRecord& record) {
  HWND greeting = GetDlgItem(page, IDC_WIZ_GREETING);
  if (!greeting) return;
  HFONT font =
      CreateFontA(ScaleForDpi(kGreetingHeight, DpiOfWindow(page)), 0, 0, 0, kGreetingWeight, FALSE,
                  FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, kGreetingFace);
  if (!font) return;
  SendMessageA(greeting, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (record.greetingFont) DeleteObject(record.greetingFont);
  record.greetingFont = font;
}

void InitPage(HWND page, PageRecord& record) {
  for (const WizardFieldLimit& limit : kWizardFieldLimits) {
    if (HWND field = GetDlgItem(page, limit.control)) {
      SendMessageA(field, EM_LIMITTEXT, static_cast<WPARAM>(limit.characters), 0);
    }
  }
  record.view.reset(new Win32View(page, RunMessageWindow));
  record.frame.reset(new SheetFrame(page));
  record.logic->OnInit(*record.view);
  SetGreetingFont(page, record);
}

INT_PTR Notify(HWND page, PageRecord& record, const NMHDR& header) {
  Win32View& view = *record.view;
  WizardPageLogic& logic = *record.logic;
  switch (header.code) {
    case PSN_SETACTIVE:
      logic.OnActivate(view, *record.frame);
      return Answer(page, 0);
    case PSN_KILLACTIVE:
      logic.OnLeave(view);
      return Answer(page, FALSE);  // no page refuses to be left
    case PSN_WIZNEXT:
      return Answer(page, PageAnswer(logic.OnNext(view)));
    case PSN_WIZBACK:
      return Answer(page, PageAnswer(logic.OnBack(view)));
    case PSN_WIZFINISH:
      // Non-zero keeps the sheet open.
      return Answer(page, logic.OnFinish(view) ? FALSE : TRUE);
    case PSN_RESET:
      logic.OnCancel(view);
      return Answer(page, 0);
    default:
      return FALSE;  // tooltips and the like
  }
}

INT_PTR CALLBACK WizardPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // lParam is the sheet's copy of the page's PROPSHEETPAGEA, whose lParam is the record.
    const auto* description = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
    auto* record = reinterpret_cast<PageRecord*>(description->lParam);
    SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
    InitPage(page, *record);
    return TRUE;
  }
  // Controls may notify while the page is being built; the logic hears nothing before its
  // first display.
  PageRecord* record = RecordOf(page);
  if (!record || !record->view) return FALSE;
  switch (message) {
    case WM_COMMAND:
      // Every notification, with what it says, as in the program's other windows.
      record->logic->OnControl(*record->view, LOWORD(wParam),
                               EventOfNotification(reinterpret_cast<HWND>(lParam), HIWORD(wParam)));
      return TRUE;
    case WM_NOTIFY:
      return Notify(page, *record, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_DPICHANGED_AFTERPARENT:
      // The frame has moved to a monitor of another DPI and laid the page out anew, its own font
      // given to every control: the greeting gets its large one back, at the new DPI.
      SetGreetingFont(page, *record);
      return TRUE;
    default:
      return FALSE;
  }
}

static_assert(std::is_same<decltype(&WizardPageProc), DLGPROC>::value,
              "the page procedure has the exact DLGPROC type");

// The sheet has no template of its own to carry DS_CENTER, so it would open where the system
// puts a new window (the top left); it is centred on its screen's work area as the program's
// other windows are, once it has its size and before it is shown.
void CentreOnWorkArea(HWND window) {
  RECT frame;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!GetWindowRect(window, &frame) ||
      !GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    return;
  }
  const RECT& area = monitor.rcWork;
  const int x = area.left + ((area.right - area.left) - (frame.right - frame.left)) / 2;
  const int y = area.top + ((area.bottom - area.top) - (frame.bottom - frame.top)) / 2;
  SetWindowPos(window, nullptr, x > area.left ? x : area.left, y > area.top ? y : area.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM lParam) {
  (void)lParam;
  if (message == PSCB_INITIALIZED) CentreOnWorkArea(sheet);
  return 0;
}

static_assert(std::is_same<decltype(&SheetCallback), PFNPROPSHEETCALLBACK>::value,
              "the sheet callback has the exact PFNPROPSHEETCALLBACK type");

}  // namespace

void RunSetupWizard(View& mainWindow) {
  (void)mainWindow;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  Wizard wizard;
  PageRecord records[kWizardPageCount];
  HPROPSHEETPAGE pages[kWizardPageCount] = {};
  for (int index = 0; index < kWizardPageCount; ++index) {
    records[index].logic = &wizard.Page(index);
    PROPSHEETPAGEA page = {};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_DEFAULT;
    page.hInstance = instance;
    page.pszTemplate = MAKEINTRESOURCEA(kWizardTemplates[index]);
    page.pfnDlgProc = WizardPageProc;
    page.lParam = reinterpret_cast<LPARAM>(&records[index]);
    pages[index] = CreatePropertySheetPageA(&page);
    if (!pages[index]) {
      // Without all four pages there is no wizard; the main window opens instead.
      for (int made = 0; made < index; ++made) DestroyPropertySheetPage(pages[made]);
      return;
    }
  }

  PROPSHEETHEADERA sheet = {};
  sheet.dwSize = sizeof sheet;
  sheet.dwFlags = PSH_WIZARD | PSH_USECALLBACK;
  sheet.hwndParent = nullptr;
  sheet.hInstance = instance;
  sheet.pszCaption = kWizardCaption;
  sheet.nPages = kWizardPageCount;
  sheet.nStartPage = kFilePage;
  sheet.phpage = pages;
  sheet.pfnCallback = SheetCallback;
  PropertySheetA(&sheet);  // the sheet destroys the pages

  for (PageRecord& record : records) {
    if (record.greetingFont) DeleteObject(record.greetingFont);
  }
}
