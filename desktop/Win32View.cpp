#include "desktop/Win32View.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <string.h>

#include <vector>

#include "desktop/Dpi.h"

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr char kChooserTitle[] = "Vlip 1.3";
// Pairs of description and pattern, ended by an empty pair.
constexpr char kChooserFilters[] = "All Files\0*.*\0Vlip Files\0*.Vlp\0";
constexpr char kFolderChooserTitle[] = "Directory to customise:";
constexpr int kTooltipWidth = 400;  // pixels at 96 DPI, after which a tip wraps

HINSTANCE Instance() {
  return GetModuleHandleA(nullptr);
}

}  // namespace

std::string Win32View::FieldText(int control) const {
  HWND item = Control(control);
  if (!item) return std::string();
  int length = GetWindowTextLengthA(item);
  if (length <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  UINT got = GetDlgItemTextA(window_, control, buffer.data(), static_cast<int>(buffer.size()));
  return std::string(buffer.data(), got);
}

void Win32View::SetFieldText(int control, const std::string& text) {
  // An edit control notifies (EN_UPDATE, EN_CHANGE) from inside this call.
  if (Control(control)) SetDlgItemTextA(window_, control, text.c_str());
}

bool Win32View::IsChecked(int control) const {
  return Control(control) && IsDlgButtonChecked(window_, control) == BST_CHECKED;
}

void Win32View::SetChecked(int control, bool checked) {
  if (Control(control)) CheckDlgButton(window_, control, checked ? BST_CHECKED : BST_UNCHECKED);
}

void Win32View::Enable(int control, bool enabled) {
  if (HWND item = Control(control)) EnableWindow(item, enabled ? TRUE : FALSE);
}

// WM_NEXTDLGCTL rather than SetFocus: the dialog also moves the default-button look and selects
// an edit field's text, as Tab does.
void Win32View::MoveFocus(int control) {
  if (HWND item = Control(control)) {
    SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
  }
}

void Win32View::Show(int control, bool shown) {
  if (HWND item = Control(control)) ShowWindow(item, shown ? SW_SHOW : SW_HIDE);
}

void Win32View::InsertItem(int control, int position, const std::string& text) {
  if (HWND item = Control(control)) {
    SendMessageA(item, CB_INSERTSTRING, static_cast<WPARAM>(position),
                 reinterpret_cast<LPARAM>(text.c_str()));
  }
}

void Win32View::SetSelection(int control, int index) {
  if (HWND item = Control(control)) SendMessageA(item, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int Win32View::Selection(int control) const {
  HWND item = Control(control);
  if (!item) return -1;
  LRESULT selection = SendMessageA(item, CB_GETCURSEL, 0, 0);
  return selection == CB_ERR ? -1 : static_cast<int>(selection);
}

void Win32View::SetTooltip(int control, const std::string& text) {
  HWND item = Control(control);
  if (!item) return;
  if (!tooltip_) {
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                               nullptr, Instance(), nullptr);
    if (!tooltip_) return;
    SendMessageA(tooltip_, TTM_SETMAXTIPWIDTH, 0, ScaleForDpi(kTooltipWidth, DpiOfWindow(window_)));
  }
  // The tool is the control's own window; TTF_SUBCLASS lets the tooltip watch the mouse over it.
  // The tooltip keeps its own copy of the text.
  TTTOOLINFOA tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(item);
  tool.hinst = Instance();
  tool.lpszText = const_cast<char*>(text.c_str());
  bool known = tooltipControls_.count(control) != 0;
  SendMessageA(tooltip_, known ? TTM_UPDATETIPTEXTA : TTM_ADDTOOLA, 0,
               reinterpret_cast<LPARAM>(&tool));
  tooltipControls_.insert(control);
}

void Win32View::SetButtonIcon(int control, int icon) {
  icons_.SetButtonIcon(control, icon);
}

void Win32View::ApplyDpi(UINT dpi) {
  icons_.ApplyDpi(dpi);
  if (tooltip_) SendMessageA(tooltip_, TTM_SETMAXTIPWIDTH, 0, ScaleForDpi(kTooltipWidth, dpi));
}

void Win32View::SetBarPosition(int control, int position) {
  if (HWND item = Control(control))
    SendMessageA(item, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void Win32View::ShowMessage() {
  if (openMessage_) openMessage_(window_);
}

// The chooser works on a copy of `path`: a proposed name that the chooser refuses (the main
// window's "None Selected" is fine, but a name with characters that a file name cannot hold is
// not) would otherwise keep the chooser from opening at all; it is then opened without one. A
// cancelled chooser leaves `path` as it was.
bool Win32View::ChooseFile(char* path, size_t capacity) {
  if (capacity == 0) return false;
  std::vector<char> name(capacity, '\0');
  strncpy(name.data(), path, capacity - 1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    OPENFILENAMEA chooser = {};
    chooser.lStructSize = sizeof chooser;
    chooser.hwndOwner = window_;
    chooser.lpstrFilter = kChooserFilters;
    chooser.nFilterIndex = 1;
    chooser.lpstrFile = name.data();
    chooser.nMaxFile = static_cast<DWORD>(capacity);
    chooser.lpstrTitle = kChooserTitle;
    chooser.Flags =
        OFN_EXPLORER | OFN_LONGNAMES | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (GetOpenFileNameA(&chooser)) {
      memcpy(path, name.data(), capacity);
      path[capacity - 1] = '\0';
      return true;
    }
    if (CommDlgExtendedError() != FNERR_INVALIDFILENAME) return false;  // cancelled, or too long
    name[0] = '\0';
  }
  return false;
}

bool Win32View::ChooseFolder(std::string* folder) {
  BROWSEINFOA browse = {};
  browse.hwndOwner = window_;
  browse.pidlRoot = nullptr;  // the desktop
  browse.lpszTitle = kFolderChooserTitle;
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_EDITBOX;
  PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&browse);
  if (!item) return false;
  char path[MAX_PATH] = {};
  bool ok = SHGetPathFromIDListA(item, path) != FALSE;
  CoTaskMemFree(item);
  if (!ok || path[0] == '\0') return false;
  *folder = path;
  return true;
}

void Win32View::OpenDocument(const std::string& path) {
  ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Win32View::HideWindow() {
  ShowWindow(window_, SW_HIDE);
  // A tip shown when the window hides stays up by itself (topmost, over the desktop, for the
  // whole job): the mouse never leaves a tool that is no longer on the screen.
  if (tooltip_) {
    SendMessageA(tooltip_, TTM_ACTIVATE, FALSE, 0);
    SendMessageA(tooltip_, TTM_POP, 0, 0);
    ShowWindow(tooltip_, SW_HIDE);
  }
}

void Win32View::EndWindow(int result) {
  EndDialog(window_, result);
}

void Win32View::StartTimer(unsigned milliseconds) {
  SetTimer(window_, kTimerId, milliseconds, nullptr);
}

void Win32View::StopTimer() {
  KillTimer(window_, kTimerId);
}

ControlEvent EventOfNotification(HWND control, WORD code) {
  char className[16] = "";
  if (!control || !GetClassNameA(control, className, sizeof className) ||
      lstrcmpiA(className, "Edit") != 0) {
    return ControlEvent::Other;
  }
  switch (code) {
    case EN_CHANGE:
      return ControlEvent::TextChanged;
    case EN_SETFOCUS:
      return ControlEvent::FocusGained;
    case EN_KILLFOCUS:
      return ControlEvent::FocusLost;
    default:
      return ControlEvent::Other;
  }
}

HWND WindowOf(View& view) {
  auto* dialog = dynamic_cast<Win32View*>(&view);
  return dialog ? dialog->Window() : nullptr;
}
