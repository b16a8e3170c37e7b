// The main window (template 1006): where a split or a join is set up and started. It keeps no
// data of its own beyond its controls and where the focus is; every decision is written into
// `job`.
#pragma once

#include <string>

#include "ui/View.h"

class MainWindowLogic : public WindowLogic {
 public:
  // Fills the lists and defaults, inspects the command line's file and runs the setup wizard
  // when `wizardAtStart` is set (a finished wizard runs the job from here).
  void OnInit(View& view) override;
  // The path field and the output field act on what their notifications say (a changed path,
  // the focus leaving the output field); every other control's notifications run OnCommand.
  void OnControl(View& view, int control, ControlEvent event) override;
  // One handler per control; every notification of a control runs its handler.
  void OnCommand(View& view, int control) override;
  // `name` is the first name dropped, whole: a name with a "." is a file to inspect, one without
  // is a folder that becomes the output folder while a source is ready.
  void OnDrop(View& view, const std::string& name) override;

 private:
  void RunWizard(View& view);
  void RefreshAfterWizard(View& view);
  void Start(View& view);
  void Cancel(View& view);
  void ShowAbout(View& view);
  void ChooseSource(View& view);
  void PathChanged(View& view);
  void Check(View& view);
  void PresetChosen(View& view);

  bool outputFocused_ = false;  // the output field has the keyboard focus
};
