// Wizard page 1, "Select File" (template 1112): the file to split or a segment of the set to
// join, chosen with the file chooser or typed, and the "Don't Show Wizard Again" box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/CommandLine.h"
#include "ui/WizardPage.h"

// Reads command-line argument `index` into `destination` (capacity bytes), as
// GetCommandArgument does; tests give the page a line of their own.
using CommandArgumentReader = ArgumentResult (*)(uint32_t index, char* destination,
                                                 size_t capacity);

class WizardFilePage : public WizardPageLogic {
 public:
  explicit WizardFilePage(CommandArgumentReader readArgument = GetCommandArgument)
      : readArgument_(readArgument) {}

  void OnInit(View& view) override;
  void OnCommand(View& view, int control) override;
  void OnActivate(View& view, WizardFrame& frame) override;
  void OnLeave(View& view) override;
  int OnNext(View& view) override;
  void OnCancel(View& view) override;

 private:
  // Runs the inspection on `job.sourcePath`; true when it accepted the file.
  bool Inspect(View& view);
  void ChooseFile(View& view);

  CommandArgumentReader readArgument_;
  WizardFrame* frame_ = nullptr;
  std::string acceptedPath_;  // the path of the last file that the inspection accepted
};
