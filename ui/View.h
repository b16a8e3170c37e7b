// A window as the window logic sees it: controls addressed by number, and the few services that
// a window offers (choosers, message windows, timers). Vlip.exe implements it over a real dialog
// (desktop/Win32View), the tests over an image in memory. The command-line tool has no windows
// and uses none.
//
// Rules every implementation keeps:
// - writing a field's text notifies the window's logic (WindowLogic::OnControl, TextChanged)
//   before the write returns, as a typed change would;
// - a control that the window lacks is skipped when written and reads as empty (or unchecked,
//   or no selection).
#pragma once

#include <cstddef>
#include <string>

#include "ui/FieldView.h"

// The file chooser's buffer for the path it proposes and delivers, in bytes with the terminator.
constexpr size_t kChooserPathCapacity = 260;

class View : public FieldView {
 public:
  // Check boxes and option buttons.
  virtual bool IsChecked(int control) const = 0;
  virtual void SetChecked(int control, bool checked) = 0;

  // Disabling the control that has the keyboard focus leaves the window without a working focus
  // (Tab and Return do nothing): move the focus first.
  virtual void Enable(int control, bool enabled) = 0;
  // Gives the keyboard focus to the control, as Tab would: a push button becomes the default
  // button, and fields notify the logic of the focus change (the field losing the focus, then
  // the one gaining it).
  virtual void MoveFocus(int control) = 0;
  virtual void Show(int control, bool shown) = 0;

  // Drop-down lists. Selection is -1 when nothing is selected or the list is missing.
  virtual void InsertItem(int control, int position, const std::string& text) = 0;
  virtual void SetSelection(int control, int index) = 0;
  virtual int Selection(int control) const = 0;

  // Gives the control a tooltip; a later call for the same control replaces the text.
  virtual void SetTooltip(int control, const std::string& text) = 0;
  // Shows icon resource `icon` on a button in place of its text.
  virtual void SetButtonIcon(int control, int icon) = 0;
  // Progress bars: moves the bar to `position` (0 to 100).
  virtual void SetBarPosition(int control, int position) = 0;

  // Opens the message window for the current `messageRequest`, owned by this window; returns
  // when it closes.
  virtual void ShowMessage() = 0;
  // The system's open-file chooser, title "Vlip 1.3", filters "All Files" and "Vlip Files".
  // `path` (capacity bytes) holds the proposed name and receives the chosen path. False when
  // the user cancels.
  virtual bool ChooseFile(char* path, size_t capacity) = 0;
  // The system's folder chooser, title "Directory to customise:". False when cancelled.
  virtual bool ChooseFolder(std::string* folder) = 0;
  // Opens a document with the shell's default action; failures are ignored.
  virtual void OpenDocument(const std::string& path) = 0;

  // The window itself.
  virtual void HideWindow() = 0;
  virtual void EndWindow(int result) = 0;  // ends a modal window
  virtual void StartTimer(unsigned milliseconds) = 0;
  virtual void StopTimer() = 0;
};

// What a control's notification says, as far as a handler needs to tell: an edit field's text
// has changed (typed, or written by the program), or the keyboard focus has come into a field or
// left it. Every other notification (a click, a list's selection, a list opening) is Other.
enum class ControlEvent {
  Other,
  TextChanged,
  FocusGained,
  FocusLost,
};

// What a window does: the handlers that the dialog host (or a test) calls. Every notification
// of a control reaches OnControl with the control's number and the event; unless a window tells
// the events apart, it runs OnCommand, the same handler for every kind.
class WindowLogic {
 public:
  virtual ~WindowLogic() = default;
  virtual void OnInit(View& view) { (void)view; }
  virtual void OnControl(View& view, int control, ControlEvent event) {
    (void)event;
    OnCommand(view, control);
  }
  virtual void OnCommand(View& view, int control) { (void)view, (void)control; }
  virtual void OnTimer(View& view) { (void)view; }
  // The first name dropped on the window (already cut as the window's rules say).
  virtual void OnDrop(View& view, const std::string& name) { (void)view, (void)name; }
};
