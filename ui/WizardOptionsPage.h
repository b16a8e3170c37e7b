// Wizard page 4, "Options" (template 1115): how the set is rebuilt (by the program, or raw
// pieces and a batch file), encryption and the description; Finish starts the job.
#pragma once

#include <cstdint>

#include "ui/WizardMethodPage.h"
#include "ui/WizardPage.h"

// `progressPercent` after the wizard's Finish: the sign that the main window runs the job.
constexpr uint32_t kWizardFinished = 100;

class WizardOptionsPage : public WizardPageLogic {
 public:
  // `method` is the sizing page, whose choice Finish applies once more.
  explicit WizardOptionsPage(WizardMethodPage& method) : method_(method) {}

  void OnInit(View& view) override;
  void OnCommand(View& view, int control) override;
  void OnActivate(View& view, WizardFrame& frame) override;
  int OnBack(View& view) override;
  // Takes the method, the encryption string and the description, and sets `progressPercent`
  // to kWizardFinished. Refuses, with a notice, a job that cannot
  // run: no file accepted, or a split layout that does not fit the source.
  bool OnFinish(View& view) override;

 private:
  WizardMethodPage& method_;
};
