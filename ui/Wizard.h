// The setup wizard: its four pages in the frame's order and the templates they come from. The
// frame (a property sheet in Vlip.exe, WizardMemorySheet in the tests) creates each page's
// window on its first display and hands the page's events to Page(index).
#pragma once

#include "resources/resource.h"
#include "ui/WizardDestinationPage.h"
#include "ui/WizardFilePage.h"
#include "ui/WizardFrame.h"
#include "ui/WizardMethodPage.h"
#include "ui/WizardOptionsPage.h"

// Dialog templates of the pages, by WizardPageIndex.
constexpr int kWizardTemplates[kWizardPageCount] = {IDD_WIZARD_FILE, IDD_WIZARD_METHOD,
                                                    IDD_WIZARD_DESTINATION, IDD_WIZARD_OPTIONS};

// The page titles, which are also the templates' captions.
constexpr const char* kWizardPageTitles[kWizardPageCount] = {"Select File", "Vlip Method",
                                                             "Select Destination", "Options"};

constexpr char kWizardCaption[] = "Vlip 1.3";

class Wizard {
 public:
  // `readArgument` gives the page "Select File" the command line (tests pass their own).
  explicit Wizard(CommandArgumentReader readArgument = GetCommandArgument) : file_(readArgument) {}
  Wizard(const Wizard&) = delete;
  Wizard& operator=(const Wizard&) = delete;

  // The page at `index` (a WizardPageIndex, 0 to 3).
  WizardPageLogic& Page(int index);

 private:
  WizardFilePage file_;
  WizardMethodPage method_;
  WizardDestinationPage destination_;
  WizardOptionsPage options_{method_};
};
