#include "ui/WizardMethodPage.h"

#include "engine/JobState.h"
#include "engine/Sizing.h"
#include "resources/resource.h"

namespace {

// Presets 0 to 8 (1102 to 1110), then the two typed choices.
constexpr int kMethodButtons[] = {1102, 1103, 1104, 1105,           1106,          1107,
                                  1108, 1109, 1110, IDC_WIZ_CUSTOM, IDC_WIZ_DIVIDE};
constexpr OptionGroup kMethodGroup(kMethodButtons);
static_assert(IDC_WIZ_PRESET_FIRST == 1102 && IDC_WIZ_PRESET_LAST == 1110, "preset buttons");

bool IsPreset(int control) {
  return control >= IDC_WIZ_PRESET_FIRST && control <= IDC_WIZ_PRESET_LAST;
}

}  // namespace

void WizardMethodPage::OnInit(View& view) {
  view_ = &view;
  SelectOption(view, kMethodGroup, IDC_WIZ_PRESET_FIRST);
  view.Enable(IDC_SIZE_FIELD, false);
  view.Enable(IDC_COUNT_FIELD, false);
  // Like any change of the field, this runs the size handler: in split mode, with a source
  // ready, the layout becomes segments of 900 KB.
  view.SetFieldText(IDC_SIZE_FIELD, "900");
}

void WizardMethodPage::ApplyChoice(View& view, int choice) {
  if (IsPreset(choice)) {
    view.Enable(IDC_SIZE_FIELD, false);
    view.Enable(IDC_COUNT_FIELD, false);
    ApplyPreset(view, static_cast<uint32_t>(choice - IDC_WIZ_PRESET_FIRST));
  } else if (choice == IDC_WIZ_CUSTOM) {
    view.Enable(IDC_SIZE_FIELD, true);
    view.Enable(IDC_COUNT_FIELD, false);
  } else if (choice == IDC_WIZ_DIVIDE) {
    view.Enable(IDC_COUNT_FIELD, true);
    view.Enable(IDC_SIZE_FIELD, false);
  }
}

void WizardMethodPage::OnCommand(View& view, int control) {
  if (!job.splitting) return;
  switch (control) {
    case IDC_SIZE_FIELD:
      ApplySizeEntry(view);  // does nothing while `sourceReady` is clear
      return;
    case IDC_COUNT_FIELD:
      ApplyCountEntry(view);
      return;
    default:
      if (kMethodGroup.Holds(control)) {
        SelectOption(view, kMethodGroup, control);
        ApplyChoice(view, control);
      }
  }
}

void WizardMethodPage::OnActivate(View& view, WizardFrame& frame) {
  (void)view;
  frame.RequestButtons(kWizardBack | kWizardNext);
  RefitLayout();
}

void WizardMethodPage::RefitLayout() {
  if (!view_ || !job.splitting || !job.sourceReady) return;
  const int choice = SelectedOption(*view_, kMethodGroup);
  if (IsPreset(choice)) {
    ApplyPreset(*view_, static_cast<uint32_t>(choice - IDC_WIZ_PRESET_FIRST));
  } else if (choice == IDC_WIZ_CUSTOM) {
    ApplySizeEntry(*view_);
  } else if (choice == IDC_WIZ_DIVIDE) {
    ApplyCountEntry(*view_);
  }
}
