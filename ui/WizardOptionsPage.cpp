#include "ui/WizardOptionsPage.h"

#include <string>

#include "engine/SealedCipher.h"
#include "engine/Sizing.h"
#include "engine/Text.h"
#include "engine/Utf8.h"
#include "resources/resource.h"
#include "ui/JobState.h"
#include "ui/MessageWindow.h"
#include "ui/RunJob.h"
#include "ui/SizingFields.h"
#include "ui/WizardFieldLimits.h"

namespace {

constexpr int kRebuildButtons[] = {IDC_WIZ_USE_VLIP, IDC_WIZ_CREATE_BAT};
constexpr OptionGroup kRebuildGroup(kRebuildButtons);

// The page's shares of the job's texts; longer texts are cut (the 1.3 cipher uses only the
// first 32 characters of the string), and the description is free text.
constexpr size_t kEncryptionStringCapacity = kWizardEncryptionLimit + 1;
constexpr size_t kDescriptionCapacity = kWizardDescriptionLimit + 1;
constexpr char kNoFile[] = "No file selected!";
constexpr char kStringLabel[] = "Encryption String. Don't forget it!";
constexpr char kString13Label[] = "Encryption String (Vlip 1.3 cipher: NOT secure)";

// A description cut inside a character would no longer read as UTF-8, and the join would then
// decode the whole text as Windows-1252.
void TakeDescription(const View& view) {
  const std::string text = view.FieldText(IDC_WIZ_DESCRIPTION_FIELD);
  const std::string whole = text.substr(0, WholeCharacterLength(text, kDescriptionCapacity - 1));
  CopyText(job.description, kDescriptionCapacity, whole.c_str());
}

// The enabled states for the mode, the rebuild method, `encrypt` and `useDescription`. A set
// to join keeps its description and method; only its deciphering is the user's choice, and a
// sealed set makes it itself (Encrypt stays ticked).
void UpdateOptions(View& view) {
  const bool joining = !job.splitting;
  const bool batch = !joining && view.IsChecked(IDC_WIZ_CREATE_BAT);
  view.Enable(IDC_WIZ_USE_VLIP, !joining);
  view.Enable(IDC_WIZ_CREATE_BAT, !joining);
  view.SetFieldText(IDC_WIZ_ENCRYPTION_LABEL,
                    !joining && job.encryptWith13 ? kString13Label : kStringLabel);
  view.Enable(IDC_WIZ_ENCRYPT, !batch && !(joining && job.sealedSet));
  view.Enable(IDC_WIZ_ENCRYPTION_FIELD, !batch && job.encrypt);
  view.Enable(IDC_WIZ_DESCRIPTION_BOX, !joining && !batch);
  view.Enable(IDC_WIZ_DESCRIPTION_FIELD, !joining && !batch && job.useDescription);
}

}  // namespace

void WizardOptionsPage::OnInit(View& view) {
  SelectOption(view, kRebuildGroup, IDC_WIZ_USE_VLIP);
  view.Enable(IDC_WIZ_ENCRYPTION_FIELD, false);
  view.Enable(IDC_WIZ_DESCRIPTION_FIELD, false);
}

void WizardOptionsPage::OnCommand(View& view, int control) {
  switch (control) {
    case IDC_WIZ_ENCRYPT:
      job.encrypt = view.IsChecked(IDC_WIZ_ENCRYPT) ? 1 : 0;
      break;
    case IDC_WIZ_DESCRIPTION_BOX:
      if (!job.splitting) return;
      job.useDescription = view.IsChecked(IDC_WIZ_DESCRIPTION_BOX) ? 1 : 0;
      break;
    case IDC_WIZ_USE_VLIP:
    case IDC_WIZ_CREATE_BAT:
      // `encrypt` and `useDescription` keep their values; a batch split ignores them.
      SelectOption(view, kRebuildGroup, control);
      break;
    default:
      return;
  }
  UpdateOptions(view);
}

void WizardOptionsPage::OnActivate(View& view, WizardFrame& frame) {
  frame.RequestButtons(kWizardBack | kWizardFinish);
  // The boxes show the job state, which page 1 may have changed since the last visit: a set
  // brings its own description (or none), a new source has none.
  view.SetChecked(IDC_WIZ_ENCRYPT, job.encrypt != 0);
  view.SetChecked(IDC_WIZ_DESCRIPTION_BOX, job.useDescription != 0);
  if (!job.splitting) {
    view.SetFieldText(IDC_WIZ_DESCRIPTION_FIELD, job.useDescription ? job.description : "");
  }
  UpdateOptions(view);
}

int WizardOptionsPage::OnBack(View& view) {
  (void)view;
  return kDestinationPage;
}

bool WizardOptionsPage::OnFinish(View& view) {
  if (!job.sourceReady) {
    ShowNotice(view, kNoFile);
    return false;
  }
  if (job.splitting) {
    // The sizes must fit the file now chosen, which may not be the one they were made for.
    method_.RefitLayout();
    if (const char* problem = JobLayoutProblem()) {
      ShowNotice(view, problem);
      return false;
    }
  }
  const uint32_t method = view.IsChecked(IDC_WIZ_USE_VLIP) ? 0 : 1;
  if (SealedStringMissing(view, IDC_WIZ_ENCRYPTION_FIELD, method)) {
    ShowNotice(view, kEmptyEncryptionString);
    return false;
  }
  job.rebuildMethod = method;
  TakeEncryptionString(view, IDC_WIZ_ENCRYPTION_FIELD, kEncryptionStringCapacity);
  TakeDescription(view);
  job.progressPercent = kWizardFinished;
  return true;
}
