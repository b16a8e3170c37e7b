#include "ui/MainWindow.h"

#include <string>

#include "app/CommandLine.h"
#include "engine/SealedCipher.h"
#include "engine/SegmentHeader.h"
#include "engine/Sizing.h"
#include "engine/Text.h"
#include "resources/resource.h"
#include "ui/Actions.h"
#include "ui/Inspection.h"
#include "ui/JobState.h"
#include "ui/MessageRequest.h"
#include "ui/MessageWindow.h"
#include "ui/OutputDestination.h"
#include "ui/RunJob.h"
#include "ui/SizingFields.h"
#include "ui/UpdateControls.h"
#include "ui/WizardOptionsPage.h"

namespace {

constexpr char kNoneSelected[] = "None Selected";
constexpr char kReadMe[] = "ReadMe.htm";
constexpr uint32_t kStartSegmentCount = 2;
constexpr uint32_t kStartSegmentSize = 921600;
constexpr uint32_t kStartSizeKilobytes = 900;

// The window's fields and their capacities in characters. A longer text is refused rather than
// cut: a cut path or folder names another file.
constexpr size_t kPathLimit = kChooserPathCapacity - 1;  // what the file chooser can deliver
constexpr size_t kOutputLimit = 269;
constexpr size_t kEncryptionLimit = 249;
constexpr size_t kDescriptionLimit = kMaxHeaderText;  // what the set's header holds
constexpr size_t kDropNameLimit = 127;

struct FieldLimit {
  int control;
  size_t limit;
  const char* what;  // names the field in its notice
};

constexpr char kPath[] = "Path";

const FieldLimit kStartFields[] = {
    {IDC_DESCRIPTION_FIELD, kDescriptionLimit, "Description"},
    {IDC_OUTPUT_FIELD, kOutputLimit, "Output folder"},
    {IDC_ENCRYPTION_FIELD, kEncryptionLimit, "Encryption string"},
    {IDC_PATH_FIELD, kPathLimit, kPath},
};

// The notice for a text longer than its field takes: "Path too long (at most 259 characters)".
void ShowTooLong(View& view, const char* what, size_t limit) {
  // The message request keeps pointing at the text after the window has closed.
  static std::string notice;
  notice = std::string(what) + " too long (at most " + std::to_string(limit) + " characters)";
  ShowNotice(view, notice.c_str());
}

const char* const kMethodLabels[] = {"Vlip", "BAT file"};
const char* const kDestinationLabels[] = {"Folder", "Floppy", "Named Folder"};

void FillList(View& view, int control, const char* const* labels, int count, uint32_t selected) {
  for (int position = 0; position < count; ++position) {
    view.InsertItem(control, position, labels[position]);
  }
  view.SetSelection(control, static_cast<int>(selected));
}

void RequestSaveSettings() {
  if (uiActions.saveSettings) uiActions.saveSettings();
}

// Runs the job with `view` as its owner; in the program this does not return.
void RequestJob(View& view) {
  if (uiActions.runJob) uiActions.runJob(view);
}

// The layout handlers act only on a source to split: in join mode the count is the header's.
bool LayoutEditable() {
  return job.sourceReady && job.splitting;
}

}  // namespace

void MainWindowLogic::OnInit(View& view) {
  // The path field's handler enables "Check"; it is disabled again at the end.
  view.SetFieldText(IDC_PATH_FIELD, kNoneSelected);
  char desktop[kDesktopFolderCapacity];
  ReadDesktopFolder(desktop);
  view.SetFieldText(IDC_OUTPUT_FIELD, desktop);
  job.segmentCount = kStartSegmentCount;
  job.segmentSize = kStartSegmentSize;
  job.sourceSize = 0;
  WriteFieldNumber(view, IDC_COUNT_FIELD, kStartSegmentCount);
  WriteFieldNumber(view, IDC_SIZE_FIELD, kStartSizeKilobytes);
  view.SetButtonIcon(IDC_INFO, IDI_HOURGLASS);

  for (int position = 0; position < kPresetCount; ++position) {
    view.InsertItem(IDC_PRESET_LIST, position, kSizePresets[position].mainLabel);
  }
  view.SetSelection(IDC_PRESET_LIST, 0);
  FillList(view, IDC_METHOD_LIST, kMethodLabels, 2, job.rebuildMethod);
  FillList(view, IDC_DESTINATION_LIST, kDestinationLabels, 3, job.destinationMode);
  AddInitialTooltips(view);

  // With the wizard on, its first page inspects the argument, on screen; inspecting it here as
  // well would report a refused file twice (and a third time after a cancelled wizard).
  const bool argument = GetCommandArgument(1, job.sourcePath) == kArgumentFound;
  if (argument && !job.wizardAtStart) InspectSource(view);
  if (job.wizardAtStart) RunWizard(view);
  view.SetChecked(IDC_SHOW_WIZARD, job.wizardAtStart != 0);
  view.Enable(IDC_CHECK, false);
}

void MainWindowLogic::RunWizard(View& view) {
  if (uiActions.runSetupWizard) uiActions.runSetupWizard(view);
  if (job.progressPercent == kWizardFinished) {
    job.progressPercent = 0;
    RequestJob(view);
    return;
  }
  RefreshAfterWizard(view);
}

// A cancelled wizard leaves in `job` whatever its pages set: a source, a mode, a layout made on
// its own page, the Encrypt flag, a destination. The window's fields still show what this
// window's initialisation put there, and the start command takes the layout from `job`. So the
// window is brought in line with `job`: the boxes and the list that mirror it are set from it, and
// the wizard's file is inspected again here, which derives the layout afresh from this window's
// preset. A file that no longer passes leaves no source ready. A file that the wizard did not
// accept is not inspected again: its notice has been shown once already.
void MainWindowLogic::RefreshAfterWizard(View& view) {
  view.SetChecked(IDC_ENCRYPT, job.encrypt != 0);
  view.SetChecked(IDC_USE_DESCRIPTION, job.useDescription != 0);
  const bool floppy = job.removableMedia && job.destinationMode == kDestinationFolder;
  view.SetSelection(IDC_DESTINATION_LIST,
                    floppy ? kDestinationFloppy : static_cast<int>(job.destinationMode));
  // The list shows removable media only as "Floppy", which is "Folder"; a named folder on
  // removable media from the wizard shows as "Named Folder", and the job does what it shows
  // rather than asking for media changes that the window never mentioned.
  if (!floppy) job.removableMedia = 0;
  const bool accepted = job.sourceReady != 0;
  job.sourceReady = 0;
  if (accepted && job.sourcePath[0] != '\0') InspectSource(view);
  UpdateControls(view);
}

void MainWindowLogic::OnControl(View& view, int control, ControlEvent event) {
  switch (control) {
    case IDC_PATH_FIELD:
      // Only an edit asks for "Check" again: the focus passing through the field (Tab goes from
      // "Choose..." into it) and the inspection writing the path it has inspected are none.
      if (event == ControlEvent::TextChanged && view.FieldText(IDC_PATH_FIELD) != job.sourcePath)
        PathChanged(view);
      break;
    case IDC_OUTPUT_FIELD:
      // The named folder is added when the user leaves the field, not while they type: a write
      // into the field under the user's hands would move the caret and mix the name into what
      // they type. The writes of the program compose it themselves.
      if (event == ControlEvent::FocusGained) outputFocused_ = true;
      if (event == ControlEvent::FocusLost) {
        outputFocused_ = false;
        OutputFieldLeft(view);
      }
      break;
    default:
      OnCommand(view, control);
      break;
  }
}

void MainWindowLogic::OnCommand(View& view, int control) {
  switch (control) {
    case IDC_START:
      Start(view);
      break;
    case IDC_CANCEL:
      Cancel(view);
      break;
    case IDC_HELP_BUTTON:
      view.OpenDocument(std::string(job.programFolder) + kReadMe);
      break;
    case IDC_INFO:
      ShowAbout(view);
      break;
    case IDC_FILE_CHOOSE:
      ChooseSource(view);
      break;
    case IDC_CHECK:
      Check(view);
      break;
    case IDC_FOLDER_CHOOSE:
      ChooseOutputFolder(view);
      break;
    case IDC_DESTINATION_LIST:
      DestinationListChanged(view);
      break;
    case IDC_PRESET_LIST:
      PresetChosen(view);
      break;
    case IDC_SIZE_FIELD:
    case IDC_COUNT_FIELD:
      if (LayoutEditable()) ApplyFieldEntry(view, control);
      break;
    case IDC_METHOD_LIST:
      // `rebuildMethod` itself changes only at the start command.
      UpdateControls(view);
      break;
    case IDC_ENCRYPT:
      job.encrypt = view.IsChecked(IDC_ENCRYPT) ? 1 : 0;
      view.Enable(IDC_ENCRYPTION_FIELD, job.encrypt != 0);
      break;
    case IDC_USE_DESCRIPTION:
      job.useDescription = view.IsChecked(IDC_USE_DESCRIPTION) ? 1 : 0;
      view.Enable(IDC_DESCRIPTION_FIELD, job.useDescription != 0);
      break;
    default:
      break;
  }
}

void MainWindowLogic::OnDrop(View& view, const std::string& name) {
  if (name.size() > kDropNameLimit) {
    ShowTooLong(view, "Name", kDropNameLimit);
    return;
  }
  if (name.find('.') != std::string::npos) {
    CopyText(job.sourcePath, name.c_str());
    InspectSource(view);
  } else if (job.sourceReady == 1) {
    TakeDroppedFolder(view, name);
  }
}

// Nothing is derived again here: the layout, `encrypt`, `useDescription` and the destination
// are in `job` already. What cannot be run is refused before anything is saved or hidden.
void MainWindowLogic::Start(View& view) {
  if (!job.sourceReady) return;
  // Enter in the output field starts the job without leaving the field; its folder is composed
  // as leaving it would.
  if (outputFocused_) OutputFieldLeft(view);
  for (const FieldLimit& field : kStartFields) {
    // A join only shows the set's description, which its conversion from Windows-1252 can make
    // longer than a split may write; the limit would keep such a set from ever being joined.
    if (field.control == IDC_DESCRIPTION_FIELD && !job.splitting) continue;
    if (view.FieldText(field.control).size() > field.limit) {
      ShowTooLong(view, field.what, field.limit);
      return;
    }
  }
  if (job.splitting) {
    if (const char* problem = JobLayoutProblem()) {
      ShowNotice(view, problem);
      return;
    }
  }
  const int method = view.Selection(IDC_METHOD_LIST);
  const uint32_t rebuildMethod =
      method == 0 || method == 1 ? static_cast<uint32_t>(method) : job.rebuildMethod;
  // A sealed set keeps a secret only with a string of the user's.
  if (SealedStringMissing(view, IDC_ENCRYPTION_FIELD, rebuildMethod)) {
    ShowNotice(view, kEmptyEncryptionString);
    return;
  }

  CopyText(job.description, view.FieldText(IDC_DESCRIPTION_FIELD).c_str());
  CopyText(job.outputFolder, view.FieldText(IDC_OUTPUT_FIELD).c_str());
  TakeEncryptionString(view, IDC_ENCRYPTION_FIELD, sizeof job.encryptionString);
  // The window never comes back: its field keeps no copy of the string for the job's duration.
  view.SetFieldText(IDC_ENCRYPTION_FIELD, "");
  CopyText(job.sourcePath, view.FieldText(IDC_PATH_FIELD).c_str());
  job.rebuildMethod = rebuildMethod;
  job.wizardAtStart = view.IsChecked(IDC_SHOW_WIZARD) ? 1 : 0;
  RequestSaveSettings();
  view.HideWindow();
  RequestJob(view);
}

void MainWindowLogic::Cancel(View& view) {
  job.wizardAtStart = view.IsChecked(IDC_SHOW_WIZARD) ? 1 : 0;
  RequestSaveSettings();
  view.EndWindow(0);
}

void MainWindowLogic::ShowAbout(View& view) {
  messageRequest.messageKind = kMessageAbout;
  messageRequest.messageLine1 = kAboutTitle;
  messageRequest.messageLine2 = kCopyrightLine;
  messageRequest.messageLine3 = nullptr;
  messageRequest.messageLine4 = kAboutLine4;
  view.ShowMessage();
}

// The chooser proposes `sourcePath` and writes the chosen path straight into it.
void MainWindowLogic::ChooseSource(View& view) {
  if (view.ChooseFile(job.sourcePath, kChooserPathCapacity)) InspectSource(view);
}

// A path edited since the inspection asks for "Check" before a job.
void MainWindowLogic::PathChanged(View& view) {
  job.sourceReady = 0;
  view.Enable(IDC_CHECK, true);
  UpdateControls(view);
}

void MainWindowLogic::Check(View& view) {
  const std::string path = view.FieldText(IDC_PATH_FIELD);
  if (path.size() > kPathLimit) {
    ShowTooLong(view, kPath, kPathLimit);
    return;
  }
  CopyText(job.sourcePath, path.c_str());
  InspectSource(view);
  // "Check" has the focus, having just been pressed; a disabled button would keep it and take no
  // keys. The focus goes on to the job's start, or back to the path when it did not pass.
  view.MoveFocus(job.sourceReady ? IDC_START : IDC_PATH_FIELD);
  view.Enable(IDC_CHECK, false);
}

// Opening the list or moving the focus through it applies the selected preset again.
void MainWindowLogic::PresetChosen(View& view) {
  const int preset = view.Selection(IDC_PRESET_LIST);
  if (LayoutEditable() && preset >= 0) ApplyPreset(view, static_cast<uint32_t>(preset));
}
