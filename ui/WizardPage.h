// What a wizard page does: the handlers of an ordinary window (first display, commands) plus
// the frame's events. Pages address their controls by number on the View they are given, as
// the main window does.
#pragma once

#include <cstddef>

#include "ui/View.h"
#include "ui/WizardFrame.h"

class WizardPageLogic : public WindowLogic {
 public:
  // The page becomes the current one (after OnInit on its first display).
  virtual void OnActivate(View& view, WizardFrame& frame) { (void)view, (void)frame; }
  // The page stops being the current one; always allowed.
  virtual void OnLeave(View& view) { (void)view; }
  // Next or Back pressed on this page: the page to go to (WizardPageIndex) or kStayOnPage.
  virtual int OnNext(View& view) { return (void)view, kStayOnPage; }
  virtual int OnBack(View& view) { return (void)view, kStayOnPage; }
  // Finish pressed on this page: true lets the frame close.
  virtual bool OnFinish(View& view) { return (void)view, true; }
  // The wizard is cancelled; every page that has been displayed hears it.
  virtual void OnCancel(View& view) { (void)view; }
};

// The option buttons of one group, of which exactly one is selected.
struct OptionGroup {
  template <size_t N>
  constexpr OptionGroup(const int (&buttons)[N]) : controls(buttons), count(N) {}
  const int* begin() const { return controls; }
  const int* end() const { return controls + count; }
  bool Holds(int control) const;

  const int* controls;
  size_t count;
};

// Checks `chosen` and unchecks the other buttons of `group`, so that one stays selected
// whether the click came from the user or from the program.
void SelectOption(View& view, OptionGroup group, int chosen);
// The first checked button of `group`, or 0 when none is.
int SelectedOption(const View& view, OptionGroup group);
