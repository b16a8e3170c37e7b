// What the window logic starts but the program around it carries out: the job, the wizard, the
// settings file, the desktop folder and the end of the process. Vlip.exe fills these at start;
// tests fill them with recorders. An empty action does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class View;

struct UiActions {
  std::function<void(View& owner)> runJob;          // RunJob with `owner` as owner window
  std::function<void(View& owner)> runSetupWizard;  // RunSetupWizard over the main window
  std::function<void()> saveSettings;               // SaveSettings
  std::function<std::string()> desktopFolder;       // ReadDesktopFolder's source
  std::function<void(uint32_t exitCode)> endProcess;
};

extern UiActions uiActions;
