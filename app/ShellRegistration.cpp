#include "app/ShellRegistration.h"

#include <string>
#include <vector>

namespace {

using platform::RegistryRoot;
using platform::RegistryStore;

// Always "Vlip.exe" in the program folder, whatever the running file is called.
constexpr char kProgramName[] = "Vlip.exe";
constexpr char kVerb[] = "UnVlip";
constexpr char kFileClass[] = "Vlip";
// What follows the program folder: in the command, the program and the shell's placeholder for
// the chosen file (after a `"` and the folder); in the icon text, the program and icon index 2,
// the segment-file icon.
const std::string kCommandTail = std::string(kProgramName) + "\" \"%1\"";
const std::string kIconTail = std::string(kProgramName) + ",2";
// The classes tree per user and machine-wide, below "Software" of HKEY_CURRENT_USER and of
// HKEY_LOCAL_MACHINE; HKEY_CLASSES_ROOT is a view of the two.
constexpr char kSoftware[] = "Software";
constexpr char kClasses[] = "Classes";

enum class Scope {
  Classes,       // the classes tree: written through HKEY_CLASSES_ROOT and again per user
  CurrentUser,   // HKEY_CURRENT_USER only
  LocalMachine,  // HKEY_LOCAL_MACHINE only
};

enum class Data { Verb, FileClass, ProgramName, Command, Icon };

// One value of the association. Its key is `parent`, a key that is there without Vlip and is
// never removed, followed by `own`, the keys that writing the value may have made and that
// /unregister removes when they are left empty.
struct Row {
  Scope scope;
  const char* parent;  // "" for the top of the tree
  const char* own;
  const char* valueName;  // nullptr: the key's default value
  Data data;
};

// The rows in the order of writing. The first eight are the association's historic values; the
// two after them name "UnVlip" the default verb of the class and give it an "open" verb as well:
// a shell that opens a segment by its class (Wine's, asked for no verb, as Explorer asks) looks
// for the class's default verb and otherwise for "open", and Wine's "start" asks for "open" by
// name; without them it answers that no application is associated.
constexpr Row kRows[] = {
    {Scope::Classes, "", "Applications\\Vlip.exe\\shell", nullptr, Data::Verb},
    {Scope::LocalMachine, kSoftware, "Applications\\Vlip.exe\\shell\\UnVlip\\Command", nullptr,
     Data::Command},
    {Scope::Classes, "", "Applications\\Vlip.exe\\shell\\UnVlip\\Command", nullptr, Data::Command},
    {Scope::Classes, "", ".vlp", nullptr, Data::FileClass},
    {Scope::Classes, "", "Vlip\\shell\\UnVlip\\Command", nullptr, Data::Command},
    {Scope::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", "FileExts\\.vlp",
     "Application", Data::ProgramName},
    {Scope::Classes, "", "Vlip\\DefaultIcon", nullptr, Data::Icon},
    {Scope::Classes, "", "Applications\\Vlip.exe\\DefaultIcon", nullptr, Data::Icon},
    {Scope::Classes, "", "Vlip\\shell", nullptr, Data::Verb},
    {Scope::Classes, "", "Vlip\\shell\\open\\command", nullptr, Data::Command},
};

std::string Join(const std::string& parent, const std::string& child) {
  if (parent.empty()) return child;
  return child.empty() ? parent : parent + "\\" + child;
}

// A row's value in one tree: its root, the key that stands for the row's parent there and the
// keys between that and the row's own (the classes tree below "Software").
struct Place {
  RegistryRoot root;
  std::string parent;
  std::string own;
  std::string Key() const { return Join(parent, own); }
};

// Where RegisterShellVerbs writes a row first: its historic root.
Place HistoricPlace(const Row& row) {
  switch (row.scope) {
    case Scope::Classes:
      return {RegistryRoot::ClassesRoot, row.parent, row.own};
    case Scope::CurrentUser:
      return {RegistryRoot::CurrentUser, row.parent, row.own};
    case Scope::LocalMachine:
      break;
  }
  return {RegistryRoot::LocalMachine, row.parent, row.own};
}

// A classes row in the user's own classes, where RegisterShellVerbs writes it again.
Place PerUserPlace(const Row& row) {
  return {RegistryRoot::CurrentUser, kSoftware, Join(Join(kClasses, row.parent), row.own)};
}

// Every tree that may hold a row: a classes row per user and machine-wide, where the writes
// through HKEY_CLASSES_ROOT land (in the user's copy of a key when there is one, else in the
// machine's); the others at their one root. A classes key itself goes only when it is left
// empty, as under Wine, whose HKEY_CURRENT_USER has none until the first per-user write.
std::vector<Place> PlacesOf(const Row& row) {
  if (row.scope != Scope::Classes) return {HistoricPlace(row)};
  Place machine = PerUserPlace(row);
  machine.root = RegistryRoot::LocalMachine;
  return {PerUserPlace(row), machine};
}

std::string DataOf(Data data, const std::string& folder) {
  switch (data) {
    case Data::Verb:
      return kVerb;
    case Data::FileClass:
      return kFileClass;
    case Data::ProgramName:
      return kProgramName;
    case Data::Command:
      return "\"" + folder + kCommandTail;
    case Data::Icon:
      break;
  }
  return folder + kIconTail;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// `text` is `head`, a program folder (empty, or ending in a backslash, without quotes), then
// `tail`: what DataOf gives for some program folder.
bool IsProgramText(const std::string& text, const std::string& head, const std::string& tail) {
  if (text.size() < head.size() + tail.size() || text.compare(0, head.size(), head) != 0 ||
      !EndsWith(text, tail)) {
    return false;
  }
  const std::string folder = text.substr(head.size(), text.size() - head.size() - tail.size());
  return folder.find('"') == std::string::npos && (folder.empty() || folder.back() == '\\');
}

// The data is Vlip's own: what some copy of the program, in whatever folder, writes there.
bool IsVlipData(Data data, const std::string& text) {
  switch (data) {
    case Data::Command:
      return IsProgramText(text, "\"", kCommandTail);
    case Data::Icon:
      return IsProgramText(text, "", kIconTail);
    default:
      return text == DataOf(data, "");
  }
}

}  // namespace

bool RegisterShellVerbs(const std::string& folder, RegistryStore& registry) {
  bool changed = false;
  bool perUserWritten = true;
  auto write = [&](RegistryRoot root, const std::string& key, const Row& row) {
    const std::string data = DataOf(row.data, folder);
    if (registry.QueryText(root, key, row.valueName) != data) changed = true;
    // Failures are ignored row by row: without rights to HKEY_LOCAL_MACHINE the others still go.
    const bool written = registry.WriteText(root, key, row.valueName, data);
    if (root == RegistryRoot::CurrentUser && !written) perUserWritten = false;
  };
  for (const Row& row : kRows) {
    const Place place = HistoricPlace(row);
    write(place.root, place.Key(), row);
  }
  // The same class values in the user's own classes, which need no administrator rights and
  // which the shell consults first.
  for (const Row& row : kRows) {
    if (row.scope != Scope::Classes) continue;
    const Place place = PerUserPlace(row);
    write(place.root, place.Key(), row);
  }
  if (changed) registry.NotifyAssociationsChanged();
  return perUserWritten;
}

bool RegisterShellVerbs(const std::string& programFolder) {
  return RegisterShellVerbs(programFolder, platform::SystemRegistry());
}

bool UnregisterShellVerbs(RegistryStore& registry) {
  bool removed = false;
  bool allGone = true;
  for (const Row& row : kRows) {
    for (const Place& place : PlacesOf(row)) {
      const std::string key = place.Key();
      const std::optional<std::string> text = registry.QueryText(place.root, key, row.valueName);
      if (!text || !IsVlipData(row.data, *text)) continue;
      if (registry.DeleteValue(place.root, key, row.valueName)) {
        removed = true;
      } else {
        allGone = false;
      }
    }
  }
  // Then the keys, each row's from its own key up to its parent: only those left empty go, and a
  // key shared by two rows goes with the walk of the last one.
  for (const Row& row : kRows) {
    for (const Place& place : PlacesOf(row)) {
      for (std::string own = place.own; !own.empty();) {
        if (registry.DeleteKeyIfEmpty(place.root, Join(place.parent, own))) removed = true;
        const size_t cut = own.rfind('\\');
        own.resize(cut == std::string::npos ? 0 : cut);
      }
    }
  }
  if (removed) registry.NotifyAssociationsChanged();
  return allGone;
}

bool UnregisterShellVerbs() {
  return UnregisterShellVerbs(platform::SystemRegistry());
}

RegistrationSwitch RegistrationSwitchOf(const char* argument) {
  auto is = [argument](const char* word) {
    size_t i = 0;
    for (; word[i] != '\0'; ++i) {
      char c = argument[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
      if (c != word[i]) return false;
    }
    return argument[i] == '\0';
  };
  if (is("/register")) return RegistrationSwitch::Register;
  if (is("/unregister")) return RegistrationSwitch::Unregister;
  return RegistrationSwitch::None;
}
