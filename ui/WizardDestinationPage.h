// Wizard page 3, "Select Destination" (template 1114): five ways to the output folder (the
// desktop, the source's own folder, a named folder on the desktop or in a chosen folder, a
// chosen folder), the output field, and the removable-media box for a split.
#pragma once

#include <string>

#include "ui/WizardPage.h"

class WizardDestinationPage : public WizardPageLogic {
 public:
  void OnInit(View& view) override;
  // The output field composes its named folder when the user leaves it, not while they type.
  void OnControl(View& view, int control, ControlEvent event) override;
  void OnCommand(View& view, int control) override;
  void OnActivate(View& view, WizardFrame& frame) override;
  void OnLeave(View& view) override;
  int OnNext(View& view) override;
  int OnBack(View& view) override;

 private:
  void ApplyChoice(View& view, int choice);

  bool outputFocused_ = false;  // the output field has the keyboard focus
};

// The folder that "Same Directory as Source" offers: the folder part of `job.sourcePath`
// without its trailing backslash ("C:" for a file in a drive's root). A path without a folder
// part gives the desktop folder instead, so that the output never lands in whatever folder the
// program happens to run in.
std::string SourceFolderText();
