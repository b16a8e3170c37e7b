// The setup wizard's frame as its pages see it: the four pages in order, the buttons a page asks
// for, and where Next and Back lead. Vlip.exe implements the frame with a wizard-style property
// sheet (desktop/WizardHost); the tests use WizardMemorySheet.
#pragma once

// The pages, in the frame's order.
enum WizardPageIndex : int {
  kFilePage = 0,         // "Select File"
  kMethodPage = 1,       // "Vlip Method"
  kDestinationPage = 2,  // "Select Destination"
  kOptionsPage = 3,      // "Options"
  kWizardPageCount = 4,
};

// The answer of a Next or Back press that keeps the current page.
constexpr int kStayOnPage = -1;

// The frame's buttons that a page can ask for; Cancel is always there.
enum WizardButton : unsigned {
  kWizardBack = 1,
  kWizardNext = 2,
  kWizardFinish = 4,
};

class WizardFrame {
 public:
  virtual ~WizardFrame() = default;
  // Asks for exactly the `buttons` (WizardButton bits). Requests are queued and applied in
  // order once the current event is over, so the page finally shown has the last word.
  virtual void RequestButtons(unsigned buttons) = 0;
};
