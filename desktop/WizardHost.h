// The setup wizard in Vlip.exe: a classic wizard-style property sheet whose four pages run the
// wizard's page logic (ui/Wizard) through a Win32View of each page.
#pragma once

#include "ui/View.h"

// Runs the wizard modally, with no owner window, until the user finishes or cancels it. A
// finished wizard leaves `job.progressPercent` at 100; the main window then runs the job.
// `mainWindow` is not used: the wizard runs before the main window is shown.
void RunSetupWizard(View& mainWindow);
