// The View of a real dialog: controls addressed by number through the dialog's HWND, the
// system's choosers and the message window. Vlip.exe's windows and the wizard's pages use it.
//
// What it relies on: an edit control notifies its dialog (EN_UPDATE, EN_CHANGE) from inside
// SetDlgItemTextA, so writing a field runs the logic before the write returns; push buttons and
// check boxes do not notify when their caption is written. GetDlgItem answers NULL for a
// control that the template lacks: writes to it are skipped and reads give empty texts.
#pragma once

#include <windows.h>

#include <set>
#include <string>

#include "desktop/WindowIcons.h"
#include "ui/View.h"

// Opens the message window for the current `messageRequest`, owned by `owner`, and returns when
// it closes (desktop/MessageWindowHost's RunMessageWindow).
using MessageOpener = void (*)(HWND owner);

class Win32View : public View {
 public:
  // The view of dialog `window`, whose message windows `openMessage` opens (nullptr: none).
  Win32View(HWND window, MessageOpener openMessage)
      : window_(window), openMessage_(openMessage), icons_(window) {}
  Win32View(const Win32View&) = delete;
  Win32View& operator=(const Win32View&) = delete;

  HWND Window() const { return window_; }
  // Shows the dialog's icons and sizes its tooltips for `dpi`: when the dialog opens and after
  // each DPI change.
  void ApplyDpi(UINT dpi);

  std::string FieldText(int control) const override;
  void SetFieldText(int control, const std::string& text) override;
  bool IsChecked(int control) const override;
  void SetChecked(int control, bool checked) override;
  void Enable(int control, bool enabled) override;
  void MoveFocus(int control) override;
  void Show(int control, bool shown) override;
  void InsertItem(int control, int position, const std::string& text) override;
  void SetSelection(int control, int index) override;
  int Selection(int control) const override;
  void SetTooltip(int control, const std::string& text) override;
  void SetButtonIcon(int control, int icon) override;
  void SetBarPosition(int control, int position) override;
  // The message window (template 1005) for the current request, owned by this dialog, through
  // the opener the view was given.
  void ShowMessage() override;
  bool ChooseFile(char* path, size_t capacity) override;
  bool ChooseFolder(std::string* folder) override;
  void OpenDocument(const std::string& path) override;
  void HideWindow() override;
  void EndWindow(int result) override;
  void StartTimer(unsigned milliseconds) override;
  void StopTimer() override;

 private:
  HWND Control(int control) const { return GetDlgItem(window_, control); }

  HWND window_;
  MessageOpener openMessage_;
  WindowIcons icons_;
  // One tooltip window for the whole dialog, made on first use. It is owned by the dialog's
  // top-level window and is destroyed with it.
  HWND tooltip_ = nullptr;
  std::set<int> tooltipControls_;  // controls that already have a tool
};

// The dialog of `view` when it is a Win32View, else NULL (no owner).
HWND WindowOf(View& view);

// What the notification `code` of a WM_COMMAND from `control` (its lParam) says: an edit
// field's EN_CHANGE, EN_SETFOCUS and EN_KILLFOCUS; everything else (EN_UPDATE, clicks, lists) is
// Other. The codes are told apart by the control's class, since each class numbers its own.
ControlEvent EventOfNotification(HWND control, WORD code);
