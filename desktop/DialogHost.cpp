#include "desktop/DialogHost.h"

#include <shellapi.h>

#include <memory>
#include <string>
#include <type_traits>

#include "desktop/Dpi.h"
#include "desktop/Win32View.h"
#include "resources/resource.h"

static_assert(std::is_same<decltype(&HostDialogProc), DLGPROC>::value,
              "the dialog procedure has the exact DLGPROC type");

namespace {

// What RunDialog hands to the dialog procedure; it lives on RunDialog's stack for the life of
// the dialog.
struct HostRecord {
  WindowLogic* logic;
  MessageOpener openMessage;
  DialogPlacement placement;
  std::unique_ptr<Win32View> view;
  HANDLE shown;   // set once the dialog has first been shown; nullptr: nobody waits for that
  bool onScreen;  // the first showing has been seen
};

HostRecord* RecordOf(HWND dialog) {
  return reinterpret_cast<HostRecord*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Posted to itself when the dialog is first shown; what follows the showing waits until it is
// over, since a dialog is shown (raised and activated) only when its modal loop first finds the
// queue empty.
constexpr UINT kDialogShown = WM_APP + 1;
// Posted to itself after a DPI change, with the new DPI, so that the icons are loaded again once
// the dialog's own handling has laid it out anew.
constexpr UINT kDpiApplied = WM_APP + 2;

// The first dropped name, whole: the logic decides what is too long.
std::string FirstDroppedName(HDROP drop) {
  std::string name;
  if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
    UINT length = DragQueryFileA(drop, 0, nullptr, 0);
    name.assign(length + 1, '\0');
    UINT got = DragQueryFileA(drop, 0, &name[0], length + 1);
    name.resize(got <= length ? got : length);
  }
  DragFinish(drop);
  return name;
}

// Where the focus starts, as WM_INITDIALOG answers: on the default button while it is enabled,
// so that Enter gives it; else on the dialog's first tab stop (TRUE lets the dialog choose),
// which the templates make a button. An edit field must not start with the focus unasked: its
// focus notification would run its handler as if the user had gone into it (a size field's
// handler works the layout out again from the size it shows).
BOOL PlaceFocus(HWND dialog) {
  LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(defaultId) == DC_HASDEFID) {
    HWND button = GetDlgItem(dialog, LOWORD(defaultId));
    if (button && IsWindowEnabled(button) && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE)) {
      SetFocus(button);
      return FALSE;
    }
  }
  return TRUE;
}

// What KeepBelowNotices looks for: the first (highest) visible topmost dialog of this process
// other than `dialog`, and whether `dialog` came before it in the z-order.
struct NoticeSearch {
  HWND dialog;
  HWND notice;
  bool dialogAbove;
};

BOOL CALLBACK FindNoticeBelow(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<NoticeSearch*>(lParam);
  if (window == search->dialog) {
    search->dialogAbove = true;
    return TRUE;
  }
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[16] = "";
  if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
      !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) ||
      !GetClassNameA(window, className, sizeof className) || std::string(className) != "#32770")
    return TRUE;
  search->notice = window;
  return FALSE;  // EnumWindows goes from the top: this one is the highest
}

// Puts `dialog` just below the highest other message window of the process when it lies above
// it. A notice shown by the job's thread is raised and activated when its thread's modal loop
// gets to it, and the progress window's own first activation, or the X server's late answer to
// it, may land after that and lift the progress window over the notice that has the keyboard.
// Returns that notice, or nullptr when none is up.
HWND KeepBelowNotices(HWND dialog) {
  NoticeSearch search = {dialog, nullptr, false};
  EnumWindows(FindNoticeBelow, reinterpret_cast<LPARAM>(&search));
  if (search.notice && search.dialogAbove) {
    SetWindowPos(dialog, search.notice, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  }
  return search.notice;
}

}  // namespace

INT_PTR CALLBACK HostDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<HostRecord*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
    record->view.reset(new Win32View(dialog, record->openMessage));
    record->view->ApplyDpi(DpiOfWindow(dialog));
    if (record->placement != DialogPlacement::Normal) {
      SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    record->logic->OnInit(*record->view);
    return PlaceFocus(dialog);
  }

  // Controls may notify before WM_INITDIALOG (while the template is being built); the logic
  // hears nothing until it has been initialised.
  HostRecord* record = RecordOf(dialog);
  if (!record || !record->view) return FALSE;
  Win32View& view = *record->view;
  switch (message) {
    case WM_COMMAND:
      // Every notification reaches the logic, with what it says: a click, a change of text, a
      // focus change, a list opening.
      record->logic->OnControl(view, LOWORD(wParam),
                               EventOfNotification(reinterpret_cast<HWND>(lParam), HIWORD(wParam)));
      return TRUE;
    case WM_TIMER:
      record->logic->OnTimer(view);
      if (record->placement == DialogPlacement::TopmostBelowNotices) KeepBelowNotices(dialog);
      return TRUE;
    case WM_DROPFILES: {
      std::string name = FirstDroppedName(reinterpret_cast<HDROP>(wParam));
      if (!name.empty()) record->logic->OnDrop(view, name);
      return TRUE;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!record->onScreen && (position->flags & SWP_SHOWWINDOW)) {
        record->onScreen = true;
        PostMessageA(dialog, kDialogShown, 0, 0);
      }
      return FALSE;  // the default handling still sends WM_SIZE and WM_MOVE
    }
    case kDialogShown: {
      // A message window opened by one thread while another thread's window has the keyboard
      // (a job's notice over the progress window) takes it: it is the one to answer. A progress
      // window that comes up after its job's notice (a slow start) gives the keyboard back to
      // the notice and lies below it.
      HWND notice = record->placement == DialogPlacement::TopmostBelowNotices
                        ? KeepBelowNotices(dialog)
                        : nullptr;
      if (record->placement != DialogPlacement::Normal)
        SetForegroundWindow(notice ? notice : dialog);
      if (record->shown) SetEvent(record->shown);
      return TRUE;
    }
    case WM_DPICHANGED:
      // Under per-monitor awareness (v2) the dialog manager moves the dialog to the suggested
      // place, lays out its controls from the template at the new DPI and makes its font again;
      // the icons follow.
      PostMessageA(dialog, kDpiApplied, LOWORD(wParam), 0);
      return FALSE;
    case kDpiApplied:
      view.ApplyDpi(static_cast<UINT>(wParam));
      return TRUE;
    case WM_CLOSE:
      // The window's close command is the second button's command, as Escape is.
      record->logic->OnControl(view, IDCANCEL, ControlEvent::Other);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR RunDialog(int templateId, HWND owner, WindowLogic& logic, MessageOpener openMessage,
                  DialogPlacement placement, HANDLE shown) {
  HostRecord record{&logic, openMessage, placement, nullptr, shown, false};
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), owner,
                         HostDialogProc, reinterpret_cast<LPARAM>(&record));
}
