// Vlip.exe's entry: the module handle, the program folder, the shell association, the settings,
// then the main window as a modal dialog whose loop is the program's main loop. A job that runs
// ends the process itself; the end here is for a main window closed without one. Started with
// "/register" or "/unregister" (an installer's calls), it only writes or removes the association
// and ends, with exit code 0 when that went through and 1 when it did not.
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <ole2.h>

#include <string>

#include "app/CommandLine.h"
#include "app/EncryptionSetting.h"
#include "app/RecoverySetting.h"
#include "app/Settings.h"
#include "app/ShellRegistration.h"
#include "desktop/DialogHost.h"
#include "desktop/MessageWindowHost.h"
#include "desktop/Win32JobHost.h"
#include "desktop/Win32View.h"
#include "desktop/WizardHost.h"
#include "engine/Text.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "resources/resource.h"
#include "ui/Actions.h"
#include "ui/JobState.h"
#include "ui/MainWindow.h"
#include "ui/OutputDestination.h"
#include "ui/RunJob.h"

namespace {

constexpr char kProgramFileName[] = "Vlip.exe";
constexpr size_t kProgramPathCapacity = 270;  // the search's buffer, terminator included

// `programFolder` := the folder of the first "Vlip.exe" in the system's search order (the
// program's own folder comes first), with its trailing backslash. When the search finds none,
// or a path too long for the search's buffer, the running program's own file stands in, so that
// the settings file and the registered command never name a bare file in some current folder.
void FindProgramFolder() {
  std::string path = platform::SearchProgramFile(kProgramFileName);
  if (path.empty() || path.size() >= kProgramPathCapacity) path = platform::ProgramFilePath();
  if (path.empty() || path.size() >= kProgramPathCapacity) return;
  CopyText(job.programFolder, path.c_str());
  FolderOfPath(job.programFolder);
}

// The switch in the first argument, if it is one.
RegistrationSwitch SwitchOfCommandLine() {
  char first[16];  // room for the longest switch; a longer argument is none
  if (GetCommandArgument(1, first) != kArgumentFound) return RegistrationSwitch::None;
  return RegistrationSwitchOf(first);
}

void FillUiActions() {
  uiActions.runJob = [](View& owner) {
    Win32JobHost host(WindowOf(owner));
    RunJob(owner, host);
  };
  uiActions.saveSettings = [] { SaveSettings(SettingsOfJob()); };
  uiActions.desktopFolder = [] { return platform::DesktopFolder(kDesktopFolderCapacity); };
  uiActions.endProcess = [](uint32_t exitCode) { ExitProcess(exitCode); };
  uiActions.runSetupWizard = RunSetupWizard;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  job.instanceHandle = reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr));
  FindProgramFolder();
  switch (SwitchOfCommandLine()) {
    case RegistrationSwitch::Register:
      ExitProcess(RegisterShellVerbs(job.programFolder) ? 0 : 1);
    case RegistrationSwitch::Unregister:
      ExitProcess(UnregisterShellVerbs() ? 0 : 1);
    case RegistrationSwitch::None:
      break;
  }
  RegisterShellVerbs(job.programFolder);
  SettingsImage settings = SettingsOfJob();
  LoadSettings(&settings);
  TakeSettings(settings);
  const EncryptionSetting encryption = LoadEncryptionSetting(job.programFolder);
  job.defaultEncryptionString = encryption.defaultString;
  job.encryptWith13 = encryption.cipher13 ? 1 : 0;
  job.recoveryPercent = LoadRecoverySetting(job.programFolder);

  // The folder chooser needs COM on this thread; the progress bar and the tooltips need their
  // window classes.
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  FillUiActions();

  MainWindowLogic mainWindow;
  RunDialog(IDD_MAIN, nullptr, mainWindow, RunMessageWindow);
  // The exit code is the module handle's value, cut to the 32 bits of an exit code.
  ExitProcess(static_cast<UINT>(job.instanceHandle));
}
