/*
 * Handles groups of option buttons by control number, keeping the selection in the view's check
 * marks.
 */
#include "ui/WizardPage.h"

bool OptionGroup::Holds(int control) const {
  for (int button : *this) {
    if (button == control) return true;
  }
  return false;
}

void SelectOption(View& view, OptionGroup group, int chosen) {
  // A `chosen` outside `group` leaves every button unchecked.
  for (int control : group) view.SetChecked(control, control == chosen);
}

int SelectedOption(const View& view, OptionGroup group) {
  for (int control : group) {
    if (view.IsChecked(control)) return control;
  }
  return 0;
}
