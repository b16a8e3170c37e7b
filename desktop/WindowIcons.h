// The icons of one dialog at the size for its DPI: the window's own (task bar, task switcher),
// its icon statics and its icon buttons. Each is loaded at the size for the DPI it is shown at,
// from the icon file's image of that size; a DPI change loads them again.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

class WindowIcons {
 public:
  // Icons for `dialog`, whose icon statics carry their icon's number as control number.
  explicit WindowIcons(HWND dialog) : dialog_(dialog) {}
  WindowIcons(const WindowIcons&) = delete;
  WindowIcons& operator=(const WindowIcons&) = delete;
  // Destroys the icons it loaded; the dialog is gone by then, or no longer shows them.
  ~WindowIcons();

  // Loads every icon of the dialog for `dpi` and shows it, then destroys those it replaced.
  void ApplyDpi(UINT dpi);
  // Button `control` shows icon `icon` in place of its text, at the size for the current DPI
  // and again after each DPI change.
  void SetButtonIcon(int control, int icon);

 private:
  HICON Load(int icon, int metric);
  void ShowButtonIcon(int control, int icon);

  HWND dialog_;
  UINT dpi_ = 0;                    // 0 until ApplyDpi
  std::map<int, int> buttonIcons_;  // control -> icon
  std::vector<HICON> shown_;        // loaded for the current DPI, destroyed once replaced
};
