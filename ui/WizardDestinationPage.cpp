#include "ui/WizardDestinationPage.h"

#include <string>

#include "engine/Text.h"
#include "resources/resource.h"
#include "ui/JobState.h"
#include "ui/MessageWindow.h"
#include "ui/OutputDestination.h"
#include "ui/WizardFieldLimits.h"

namespace {

constexpr int kDestinationButtons[] = {IDC_WIZ_DESKTOP, IDC_WIZ_SAME_FOLDER,
                                       IDC_WIZ_NAMED_ON_DESKTOP, IDC_WIZ_NAMED_IN_SELECTED,
                                       IDC_WIZ_SELECTED};
constexpr OptionGroup kDestinationGroup(kDestinationButtons);

constexpr size_t kFolderCapacity = kWizardFolderLimit + 1;  // the page's share of `outputFolder`
constexpr char kFolderTooLong[] = "Folder path too long!";

std::string DesktopFolderText() {
  char desktop[kDesktopFolderCapacity];
  ReadDesktopFolder(desktop);
  return desktop;
}

}  // namespace

std::string SourceFolderText() {
  char folder[sizeof job.sourcePath];
  CopyText(folder, job.sourcePath);
  FolderOfPath(folder);
  std::string text = folder;
  // FolderOfPath keeps a path without a backslash whole: that is a file name, not a folder.
  if (text.empty() || text.back() != '\\') return DesktopFolderText();
  text.pop_back();
  // A path such as "\x.doc" has the current drive's root as its folder; nothing remains of it.
  return text.empty() ? DesktopFolderText() : text;
}

void WizardDestinationPage::OnInit(View& view) {
  view.Enable(IDC_OUTPUT_FIELD, false);
  view.Enable(IDC_FOLDER_CHOOSE, false);
  SelectOption(view, kDestinationGroup, IDC_WIZ_NAMED_ON_DESKTOP);
  ApplyChoice(view, IDC_WIZ_NAMED_ON_DESKTOP);
}

// In this order: the field's text, composed under the mode in force before, the mode, the
// named-folder rule, the field's state.
void WizardDestinationPage::ApplyChoice(View& view, int choice) {
  switch (choice) {
    case IDC_WIZ_DESKTOP:
    case IDC_WIZ_NAMED_ON_DESKTOP:
      view.SetFieldText(IDC_OUTPUT_FIELD, DesktopFolderText());
      ComposeNamedFolder(view);
      break;
    case IDC_WIZ_SAME_FOLDER:
      view.SetFieldText(IDC_OUTPUT_FIELD, SourceFolderText());
      ComposeNamedFolder(view);
      break;
    default:
      break;
  }
  const bool named = choice == IDC_WIZ_NAMED_ON_DESKTOP || choice == IDC_WIZ_NAMED_IN_SELECTED;
  job.destinationMode = named ? kDestinationNamedFolder : kDestinationFolder;
  if (choice != IDC_WIZ_SELECTED) ComposeNamedFolder(view);
  const bool chosenFolder = choice == IDC_WIZ_NAMED_IN_SELECTED || choice == IDC_WIZ_SELECTED;
  view.Enable(IDC_OUTPUT_FIELD, chosenFolder);
  view.Enable(IDC_FOLDER_CHOOSE, chosenFolder);
}

void WizardDestinationPage::OnControl(View& view, int control, ControlEvent event) {
  if (control != IDC_OUTPUT_FIELD) {
    OnCommand(view, control);
    return;
  }
  // A write under the user's hands would move the caret and mix the name into what they type;
  // the page's own writes compose it themselves.
  if (event == ControlEvent::FocusGained) outputFocused_ = true;
  if (event == ControlEvent::FocusLost) {
    outputFocused_ = false;
    ComposeNamedFolder(view);
  }
}

void WizardDestinationPage::OnCommand(View& view, int control) {
  if (control == IDC_FOLDER_CHOOSE) {
    ChooseOutputFolder(view);  // the same chooser and rule as the main window's
  } else if (kDestinationGroup.Holds(control)) {
    SelectOption(view, kDestinationGroup, control);
    ApplyChoice(view, control);
  }
}

void WizardDestinationPage::OnActivate(View& view, WizardFrame& frame) {
  frame.RequestButtons(kWizardBack | kWizardNext);
  view.Enable(IDC_WIZ_REMOVABLE, job.splitting != 0);
}

void WizardDestinationPage::OnLeave(View& view) {
  // Enter in the output field goes on without leaving the field: composed as leaving it would.
  if (outputFocused_) ComposeNamedFolder(view);
  // A folder too long for the page is not taken (Next refuses it): a cut path would name
  // another folder.
  const std::string folder = view.FieldText(IDC_OUTPUT_FIELD);
  if (folder.size() < kFolderCapacity) CopyText(job.outputFolder, folder.c_str());
  job.removableMedia = view.IsChecked(IDC_WIZ_REMOVABLE) ? 1 : 0;
}

int WizardDestinationPage::OnNext(View& view) {
  if (view.FieldText(IDC_OUTPUT_FIELD).size() >= kFolderCapacity) {
    ShowNotice(view, kFolderTooLong);
    return kStayOnPage;
  }
  return kOptionsPage;
}

int WizardDestinationPage::OnBack(View& view) {
  (void)view;
  return job.splitting ? kMethodPage : kFilePage;
}
