#include "app/ShellRegistration.h"

#include <cstring>

#include "engine/JobState.h"

void RegisterShellVerbs(const RegistryWriter& write) {
  using platform::RegistryRoot;
  const std::string folder(job.programFolder, strnlen(job.programFolder, sizeof job.programFolder));
  // Always "Vlip.exe" in the program folder, whatever the running file is called.
  const std::string programPath = folder + "Vlip.exe";
  const std::string command = "\"" + programPath + "\" \"%1\"";
  const std::string icon = programPath + ",2";  // icon index 2: the segment-file icon

  struct Row {
    RegistryRoot root;
    const char* key;
    const char* valueName;  // nullptr: the key's default value
    const std::string& data;
  };
  const std::string verb = "UnVlip";
  const std::string fileClass = "Vlip";
  const std::string programName = "Vlip.exe";
  const Row rows[] = {
      {RegistryRoot::ClassesRoot, "Applications\\Vlip.exe\\shell", nullptr, verb},
      {RegistryRoot::LocalMachine, "Software\\Applications\\Vlip.exe\\shell\\UnVlip\\Command",
       nullptr, command},
      {RegistryRoot::ClassesRoot, "Applications\\Vlip.exe\\shell\\UnVlip\\Command", nullptr,
       command},
      {RegistryRoot::ClassesRoot, ".vlp", nullptr, fileClass},
      {RegistryRoot::ClassesRoot, "Vlip\\shell\\UnVlip\\Command", nullptr, command},
      {RegistryRoot::CurrentUser,
       "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.vlp", "Application",
       programName},
      {RegistryRoot::ClassesRoot, "Vlip\\DefaultIcon", nullptr, icon},
      {RegistryRoot::ClassesRoot, "Applications\\Vlip.exe\\DefaultIcon", nullptr, icon},
      // The eight rows above name "UnVlip" the default verb of the application entry only. A
      // shell that opens a segment by its class (Wine's, asked for no verb, as Explorer asks)
      // looks for the class's default verb and otherwise for "open", and Wine's "start" asks
      // for "open" by name; without these two it answers that no application is associated.
      {RegistryRoot::ClassesRoot, "Vlip\\shell", nullptr, verb},
      {RegistryRoot::ClassesRoot, "Vlip\\shell\\open\\command", nullptr, command},
  };
  // Failures are ignored row by row: without rights to HKEY_LOCAL_MACHINE the others still go.
  for (const Row& row : rows) write(row.root, row.key, row.valueName, row.data);
}

void RegisterShellVerbs() {
  RegisterShellVerbs(platform::WriteRegistryText);
}
