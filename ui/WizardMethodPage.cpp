#include "ui/WizardMethodPage.h"

#include "engine/Sizing.h"
#include "resources/resource.h"
#include "ui/JobState.h"
#include "ui/SizingFields.h"

namespace {

// One option button per preset, in the table's order; the template holds their labels.
static_assert(IDC_WIZ_PRESET_LAST - IDC_WIZ_PRESET_FIRST + 1 == kPresetCount,
              "the wizard's template has one preset button for each preset");

// The preset buttons in the table's order, then the two typed choices.
struct MethodButtons {
  int ids[kPresetCount + 2];
};
constexpr MethodButtons ListMethodButtons() {
  MethodButtons buttons{};
  for (int preset = 0; preset < kPresetCount; ++preset) {
    buttons.ids[preset] = IDC_WIZ_PRESET_FIRST + preset;
  }
  buttons.ids[kPresetCount] = IDC_WIZ_CUSTOM;
  buttons.ids[kPresetCount + 1] = IDC_WIZ_DIVIDE;
  return buttons;
}
constexpr MethodButtons kMethodButtons = ListMethodButtons();
constexpr OptionGroup kMethodGroup(kMethodButtons.ids);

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
  // The field handlers do nothing while `sourceReady` is clear.
  if (ApplyFieldEntry(view, control)) return;
  if (kMethodGroup.Holds(control)) {
    SelectOption(view, kMethodGroup, control);
    ApplyChoice(view, control);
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
