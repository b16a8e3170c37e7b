// A window held in memory: the View that the tests and the fuzz targets use.
//
// It keeps what a real dialog keeps for the logic: texts, check states, enabled and shown
// states, list items and selections, tooltips. Only controls that were declared exist; the rest
// are skipped when written and read as empty, as in a dialog whose template lacks them.
// Writing a field's text runs the window's logic (OnControl with the control's number,
// TextChanged) before the write returns, every time, like the notification of a real edit
// control, and puts the field's caret at its start, as a real one does. The user's own actions
// (typing, clicking, focus changes) are the Type/TypeKeys/Click/Focus/Leave/Choose calls.
//
// The window services record what was asked of them; tests script their answers.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/View.h"

class MemoryView : public View {
 public:
  struct Control {
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool shown = true;
    std::vector<std::string> items;
    int selection = -1;
    std::string tooltip;
    int icon = 0;
    int position = 0;             // a progress bar's position
    bool notifiesOnWrite = true;  // false for buttons: a new caption notifies nobody
    size_t caret = 0;             // where a typed character goes in `text`
    bool selected = false;        // the whole text is selected: a typed character replaces it
  };

  // `logic` receives the notifications; it may be null (nothing runs).
  explicit MemoryView(WindowLogic* logic = nullptr) : logic_(logic) {}

  void SetLogic(WindowLogic* logic) { logic_ = logic; }
  // Declares controls; a declared control starts empty, enabled and shown.
  MemoryView& Add(int control, const std::string& text = "");
  MemoryView& AddAll(std::initializer_list<int> controls);
  // Declares a push button or check box. Writing its caption does not notify the logic, as with a
  // real button (only edit fields report a new text); clicks do.
  MemoryView& AddButton(int control, const std::string& caption = "");
  bool Has(int control) const { return controls_.count(control) != 0; }
  Control* Find(int control);
  const Control* Find(int control) const;

  // FieldView and View.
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
  void ShowMessage() override;
  bool ChooseFile(char* path, size_t capacity) override;
  bool ChooseFolder(std::string* folder) override;
  void OpenDocument(const std::string& path) override;
  void HideWindow() override { hidden = true; }
  void EndWindow(int result) override { ended = true, endResult = result; }
  void StartTimer(unsigned milliseconds) override { timerMilliseconds = milliseconds; }
  void StopTimer() override { timerMilliseconds = 0; }

  bool IsEnabled(int control) const;
  bool IsShown(int control) const;
  std::string Tooltip(int control) const;
  // The control with the keyboard focus; 0 when none has it (as after the focused control was
  // disabled).
  int Focused() const { return focused_; }

  // The user's actions. Each notifies the logic, as the real control would.
  void Type(int control, const std::string& text);  // replaces the text, one notification
  // Moves the focus into the field (which selects its text, as Tab does) and types `keys` one
  // at a time at the caret, the first one over the selection; each notifies, as a keystroke
  // does. The program's writes between them move the caret, as they would on the screen.
  void TypeKeys(int control, const std::string& keys);
  // Takes the focus (the field that had it hears it leave), toggles a check box, then notifies.
  void Click(int control);
  void Choose(int control, int index);  // selects a list item or option button
  void Focus(int control);              // the focus comes into the control: one notification
  void Leave(int control);              // the focus leaves the control: one notification
  void Init();
  void Tick();
  void Drop(const std::string& name);

  // Scripted answers and records of the services.
  std::function<void()> onShowMessage;     // runs inside ShowMessage (e.g. to answer the window)
  std::vector<std::string> messagesShown;  // line 2 of each message shown (or line 1)
  std::vector<std::string> fileChoices;    // answers of ChooseFile in turn; "" cancels
  std::vector<std::string> folderChoices;  // answers of ChooseFolder in turn; "" cancels
  std::vector<std::string> documentsOpened;
  bool hidden = false;
  bool ended = false;
  int endResult = 0;
  unsigned timerMilliseconds = 0;

 private:
  void Notify(int control, ControlEvent event);
  WindowLogic* logic_;
  std::map<int, Control> controls_;
  int focused_ = 0;
};
