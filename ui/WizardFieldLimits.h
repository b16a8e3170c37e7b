// How many characters the wizard's fields take, each the pages' share of the job text that the
// field fills. The adapter keeps typing within these; the pages refuse a longer path or folder
// (a cut one names another) and cut a longer encryption string or description, which may still
// arrive otherwise (pasted by another program).
#pragma once

#include <cstddef>

#include "resources/resource.h"

constexpr size_t kWizardPathLimit = 299;         // page 1: `sourcePath`
constexpr size_t kWizardFolderLimit = 299;       // page 3: `outputFolder`
constexpr size_t kWizardEncryptionLimit = 299;   // page 4: `encryptionString`
constexpr size_t kWizardDescriptionLimit = 249;  // page 4: `description`

struct WizardFieldLimit {
  int control;
  size_t characters;
};

constexpr WizardFieldLimit kWizardFieldLimits[] = {
    {IDC_PATH_FIELD, kWizardPathLimit},
    {IDC_OUTPUT_FIELD, kWizardFolderLimit},
    {IDC_WIZ_ENCRYPTION_FIELD, kWizardEncryptionLimit},
    {IDC_WIZ_DESCRIPTION_FIELD, kWizardDescriptionLimit},
};
