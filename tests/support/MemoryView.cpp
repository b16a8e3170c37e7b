/*
 * Keeps a dialog's controls in a map by number and turns program writes and simulated user actions
 * into calls of the window logic. Control notifications all pass through Notify and run before the
 * triggering call returns, so the logic can write fields or move the focus in the middle of it.
 * Methods therefore finish their own state changes before they notify. Undeclared controls are
 * skipped on writes and read as defaults, while the choosers use up scripted answers from the
 * front.
 */
#include "tests/support/MemoryView.h"

#include <algorithm>

#include "engine/Text.h"
#include "ui/MessageRequest.h"

// Replaces only the text when the control is already declared, and notifies nobody, so a test can
// set up fields before the logic reacts.
MemoryView& MemoryView::Add(int control, const std::string& text) {
  controls_[control].text = text;
  return *this;
}

MemoryView& MemoryView::AddButton(int control, const std::string& caption) {
  Control& added = controls_[control];
  added.text = caption;
  added.notifiesOnWrite = false;
  return *this;
}

MemoryView& MemoryView::AddAll(std::initializer_list<int> controls) {
  // Indexing the map creates a default control, and leaves one that is already declared as it is.
  for (int control : controls) controls_[control];
  return *this;
}

MemoryView::Control* MemoryView::Find(int control) {
  auto found = controls_.find(control);
  return found == controls_.end() ? nullptr : &found->second;
}

const MemoryView::Control* MemoryView::Find(int control) const {
  auto found = controls_.find(control);
  return found == controls_.end() ? nullptr : &found->second;
}

void MemoryView::Notify(int control, ControlEvent event) {
  // The Has check matters for Focus and Leave, which do no lookup of their own.
  if (logic_ && Has(control)) logic_->OnControl(*this, control, event);
}

std::string MemoryView::FieldText(int control) const {
  const Control* found = Find(control);
  return found ? found->text : std::string();
}

void MemoryView::SetFieldText(int control, const std::string& text) {
  Control* found = Find(control);
  if (!found) return;
  found->text = text;
  found->caret = 0;
  found->selected = false;
  // The logic may write the same field from here, which nests another notification; logic that
  // rewrites it on every TextChanged without a stopping condition would recurse without end.
  if (found->notifiesOnWrite) Notify(control, ControlEvent::TextChanged);
}

bool MemoryView::IsChecked(int control) const {
  const Control* found = Find(control);
  return found && found->checked;
}

void MemoryView::SetChecked(int control, bool checked) {
  if (Control* found = Find(control)) found->checked = checked;
}

void MemoryView::Enable(int control, bool enabled) {
  Control* found = Find(control);
  if (!found) return;
  found->enabled = enabled;
  // The focus is dropped without a FocusLost notification.
  if (!enabled && focused_ == control) focused_ = 0;
}

void MemoryView::MoveFocus(int control) {
  Control* found = Find(control);
  // A control that already has the focus returns here too, so its text is not selected again and
  // the caret stays.
  if (!found || !found->enabled || !found->shown || focused_ == control) return;
  const int losing = focused_;
  focused_ = control;
  found->selected = true;
  // By now focused_ names the new control, so the logic sees it in Focused() while handling
  // FocusLost for the old one.
  const Control* lost = Find(losing);
  if (lost && lost->notifiesOnWrite) Notify(losing, ControlEvent::FocusLost);
  if (found->notifiesOnWrite) Notify(control, ControlEvent::FocusGained);
}

void MemoryView::Show(int control, bool shown) {
  if (Control* found = Find(control)) found->shown = shown;
}

void MemoryView::InsertItem(int control, int position, const std::string& text) {
  Control* found = Find(control);
  // A position equal to the item count appends; anything beyond it is ignored.
  if (!found || position < 0 || position > static_cast<int>(found->items.size())) return;
  found->items.insert(found->items.begin() + position, text);
}

void MemoryView::SetSelection(int control, int index) {
  Control* found = Find(control);
  if (!found) return;
  // With three items, index 2 is kept and index 3 clears the selection to -1.
  found->selection = index >= 0 && index < static_cast<int>(found->items.size()) ? index : -1;
}

int MemoryView::Selection(int control) const {
  const Control* found = Find(control);
  return found ? found->selection : -1;
}

void MemoryView::SetTooltip(int control, const std::string& text) {
  if (Control* found = Find(control)) found->tooltip = text;
}

void MemoryView::SetButtonIcon(int control, int icon) {
  if (Control* found = Find(control)) found->icon = icon;
}

void MemoryView::SetBarPosition(int control, int position) {
  if (Control* found = Find(control)) found->position = position;
}

void MemoryView::ShowMessage() {
  const char* line2 = messageRequest.messageLine2.load();
  const char* line1 = messageRequest.messageLine1.load();
  messagesShown.push_back(line2 ? line2 : line1 ? line1 : "");
  if (onShowMessage) onShowMessage();
}

bool MemoryView::ChooseFile(char* path, size_t capacity) {
  if (fileChoices.empty()) return false;
  std::string answer = fileChoices.front();
  // The answer is removed even when it is "", so a scripted cancel uses up one turn and leaves
  // `path` untouched.
  fileChoices.erase(fileChoices.begin());
  if (answer.empty()) return false;
  CopyText(path, capacity, answer.c_str());
  return true;
}

bool MemoryView::ChooseFolder(std::string* folder) {
  if (folderChoices.empty()) return false;
  std::string answer = folderChoices.front();
  folderChoices.erase(folderChoices.begin());
  if (answer.empty()) return false;
  *folder = answer;
  return true;
}

void MemoryView::OpenDocument(const std::string& path) {
  documentsOpened.push_back(path);
}

bool MemoryView::IsEnabled(int control) const {
  const Control* found = Find(control);
  return found && found->enabled;
}

bool MemoryView::IsShown(int control) const {
  const Control* found = Find(control);
  return found && found->shown;
}

std::string MemoryView::Tooltip(int control) const {
  const Control* found = Find(control);
  return found ? found->tooltip : std::string();
}

void MemoryView::Type(int control, const std::string& text) {
  Control* found = Find(control);
  if (!found) return;
  found->text = text;
  found->caret = text.size();
  found->selected = false;
  Notify(control, ControlEvent::TextChanged);
}

void MemoryView::TypeKeys(int control, const std::string& keys) {
  MoveFocus(control);
  for (char key : keys) {
    // Looked up and checked again for each key, because the logic may have moved the focus or
    // disabled the field; the remaining keys are then dropped. The same check stops typing when
    // MoveFocus refused the control.
    Control* found = Find(control);
    if (!found || focused_ != control) return;
    if (found->selected) {
      found->text.clear();
      found->caret = 0;
      found->selected = false;
    }
    // The caret decides the result when the logic rewrites the field: typing "12" inserts '1', the
    // rewrite puts the caret back to 0, and '2' goes in front, giving "21".
    found->caret = std::min(found->caret, found->text.size());
    found->text.insert(found->caret, 1, key);
    ++found->caret;
    Notify(control, ControlEvent::TextChanged);
  }
}

void MemoryView::Click(int control) {
  Control* found = Find(control);
  if (!found) return;
  const int losing = focused_;
  focused_ = control;
  // Clicking the control that already has the focus sends no FocusLost.
  const Control* lost = losing == control ? nullptr : Find(losing);
  if (lost && lost->notifiesOnWrite) Notify(losing, ControlEvent::FocusLost);
  found = Find(control);
  // Toggled before the notification, so the logic reads the new state.
  found->checked = !found->checked;
  Notify(control, ControlEvent::Other);
}

void MemoryView::Choose(int control, int index) {
  Control* found = Find(control);
  if (!found) return;
  // The kind of control is told by its items: a list without any is treated as an option button,
  // so fill a list before choosing from it.
  if (found->items.empty()) {
    found->checked = true;  // an option button
  } else {
    SetSelection(control, index);
  }
  Notify(control, ControlEvent::Other);
}

void MemoryView::Focus(int control) {
  Notify(control, ControlEvent::FocusGained);
}

void MemoryView::Leave(int control) {
  if (focused_ == control) focused_ = 0;
  Notify(control, ControlEvent::FocusLost);
}

void MemoryView::Init() {
  if (logic_) logic_->OnInit(*this);
}

void MemoryView::Tick() {
  // A zero interval means a stopped timer, so ticks after StopTimer do nothing.
  if (logic_ && timerMilliseconds) logic_->OnTimer(*this);
}

void MemoryView::Drop(const std::string& name) {
  if (logic_) logic_->OnDrop(*this, name);
}
