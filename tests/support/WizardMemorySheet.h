// The wizard frame held in memory, for the tests: it runs the pages as the property sheet does.
// A page's window is a MemoryView with the page's controls; it is initialised on the page's
// first display and kept until the end. Next and Back ask the current page where to go, then
// tell it that it is left, then display and activate the target. Buttons that the pages have
// not asked for cannot be pressed.
#pragma once

#include <array>

#include "tests/support/MemoryView.h"
#include "ui/Wizard.h"

class WizardMemorySheet : public WizardFrame {
 public:
  explicit WizardMemorySheet(Wizard& wizard);

  // Displays the first page.
  void Start();

  // The frame's buttons. Each returns false when the button is not offered or the page keeps
  // the frame where it is.
  bool Next();
  bool Back();
  bool Finish();
  void Cancel();

  int current() const { return current_; }
  MemoryView& page(int index) { return views_[index]; }
  MemoryView& currentPage() { return views_[current_]; }
  bool displayed(int index) const { return displayed_[index]; }
  unsigned buttons() const { return buttons_; }
  bool closed() const { return closed_; }
  bool finished() const { return finished_; }

  // WizardFrame. The last request is the one that stays.
  void RequestButtons(unsigned buttons) override { buttons_ = buttons; }

 private:
  void Display(int index);

  Wizard& wizard_;
  std::array<MemoryView, kWizardPageCount> views_;
  std::array<bool, kWizardPageCount> displayed_{};
  int current_ = kFilePage;
  unsigned buttons_ = 0;
  bool closed_ = false;
  bool finished_ = false;
};
