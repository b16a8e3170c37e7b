#include "ui/WizardFilePage.h"

#include <cstring>

#include "engine/Text.h"
#include "resources/resource.h"
#include "ui/Inspection.h"
#include "ui/JobState.h"
#include "ui/MessageWindow.h"
#include "ui/WizardFieldLimits.h"

namespace {

constexpr size_t kPathCapacity = kWizardPathLimit + 1;  // the page's share of `sourcePath`
constexpr char kPathTooLong[] = "File path too long!";

}  // namespace

void WizardFilePage::OnInit(View& view) {
  // The main window has already put the argument into `sourcePath`; the copy is not used.
  char argument[kPathCapacity];
  if (readArgument_(1, argument, sizeof argument) == kArgumentFound) Inspect(view);
}

bool WizardFilePage::Inspect(View& view) {
  // The inspection sets `sourceReady` only when it accepts the file, and changes nothing when
  // it refuses one; clearing it first tells the two apart. The page has no control whose
  // handler reads the flag while the inspection runs.
  const uint32_t wasReady = job.sourceReady;
  job.sourceReady = 0;
  InspectSource(view);
  if (!job.sourceReady) {
    job.sourceReady = wasReady;
    return false;
  }
  acceptedPath_ = job.sourcePath;
  return true;
}

void WizardFilePage::ChooseFile(View& view) {
  if (!view.ChooseFile(job.sourcePath, kChooserPathCapacity)) return;
  if (Inspect(view) && frame_) frame_->RequestButtons(kWizardNext);
}

void WizardFilePage::OnCommand(View& view, int control) {
  if (control == IDC_WIZ_FILE_CHOOSE) ChooseFile(view);
}

void WizardFilePage::OnActivate(View& view, WizardFrame& frame) {
  (void)view;
  frame_ = &frame;
  frame.RequestButtons(job.sourceReady ? unsigned{kWizardNext} : 0u);
}

void WizardFilePage::OnLeave(View& view) {
  // A file that the chooser delivered but the inspection refused is replaced again by the one
  // the field shows. A path too long for the page is not taken (Next refuses it).
  const std::string path = view.FieldText(IDC_PATH_FIELD);
  if (path.size() < kPathCapacity) CopyText(job.sourcePath, path.c_str());
}

int WizardFilePage::OnNext(View& view) {
  const std::string path = view.FieldText(IDC_PATH_FIELD);
  if (path.size() >= kPathCapacity) {
    ShowNotice(view, kPathTooLong);
    return kStayOnPage;
  }
  // A typed path is inspected before it is used, so that the job never splits one file with
  // the size and layout of another. One that the inspection refuses gives way to the last
  // accepted file, and the page stays.
  if (path != acceptedPath_ || acceptedPath_.empty()) {
    CopyText(job.sourcePath, path.c_str());
    if (!Inspect(view)) {
      CopyText(job.sourcePath, acceptedPath_.c_str());
      view.SetFieldText(IDC_PATH_FIELD, acceptedPath_);
      return kStayOnPage;
    }
  }
  // A set to join has no segment size to choose.
  return job.splitting ? kMethodPage : kDestinationPage;
}

void WizardFilePage::OnCancel(View& view) {
  if (view.IsChecked(IDC_WIZ_DONT_SHOW)) job.wizardAtStart = 0;
  // The main window takes over the job as the wizard leaves it. A file that the chooser
  // delivered and the inspection refused is still in `sourcePath` when no page was left since;
  // the ready source, and what its inspection filled, belong to the last accepted file.
  if (job.sourceReady && !acceptedPath_.empty()) CopyText(job.sourcePath, acceptedPath_.c_str());
}
