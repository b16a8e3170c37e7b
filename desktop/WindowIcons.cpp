#include "desktop/WindowIcons.h"

#include "desktop/Dpi.h"
#include "resources/resource.h"

WindowIcons::~WindowIcons() {
  for (HICON icon : shown_) DestroyIcon(icon);
}

// LoadImage at the size for the window's DPI takes the icon file's image of that size (the file
// has one for every common scale) or the nearest, scaled; LoadIcon would take the system's DPI,
// not the window's. Not shared: each is destroyed once replaced.
HICON WindowIcons::Load(int icon, int metric) {
  const int size = GetSystemMetricsForDpi(metric, dpi_);
  auto handle = reinterpret_cast<HICON>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(icon), IMAGE_ICON, size, size, 0));
  if (handle) shown_.push_back(handle);
  return handle;
}

void WindowIcons::ShowButtonIcon(int control, int icon) {
  HWND button = GetDlgItem(dialog_, control);
  if (!button) return;
  if (HICON handle = Load(icon, SM_CXICON)) {
    SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(handle));
  }
}

void WindowIcons::ApplyDpi(UINT dpi) {
  dpi_ = dpi;
  std::vector<HICON> replaced;
  replaced.swap(shown_);

  // The program icon on the task bar and in the task switcher; the dialogs have no system menu,
  // so no caption shows it.
  if (HICON big = Load(IDI_PROGRAM, SM_CXICON)) {
    SendMessageA(dialog_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  }
  if (HICON small = Load(IDI_PROGRAM, SM_CXSMICON)) {
    SendMessageA(dialog_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  }
  for (HWND child = GetWindow(dialog_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char className[16] = "";
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") != 0 ||
        (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
      continue;
    }
    if (HICON handle = Load(GetDlgCtrlID(child), SM_CXICON)) {
      SendMessageA(child, STM_SETICON, reinterpret_cast<WPARAM>(handle), 0);
    }
  }
  for (const auto& [control, icon] : buttonIcons_) ShowButtonIcon(control, icon);

  // Nothing shows the earlier icons any more.
  for (HICON icon : replaced) DestroyIcon(icon);
}

void WindowIcons::SetButtonIcon(int control, int icon) {
  buttonIcons_[control] = icon;
  if (dpi_ == 0) dpi_ = DpiOfWindow(dialog_);
  ShowButtonIcon(control, icon);
}
