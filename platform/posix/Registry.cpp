// POSIX backend of platform/Registry.h. There is no registry: writes fail and reads give empty
// texts. The desktop folder is $HOME/Desktop when that folder exists, else $HOME.
#include "platform/Registry.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace platform {

namespace {

std::string HomeFolder() {
  const char* home = getenv("HOME");
  // An empty HOME counts as unset, so the user database entry for the real user ID is asked next.
  if (home && *home) return home;
  struct passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

bool IsFolder(const std::string& path) {
  // stat follows symbolic links, so a link to a folder counts as one.
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool WriteRegistryText(RegistryRoot, const std::string&, const char*, const std::string&) {
  return false;
}

std::string ReadRegistryText(RegistryRoot, const std::string&, const char*, uint32_t) {
  return std::string();
}

std::string DesktopFolder(uint32_t maxBytes) {
  std::string folder = HomeFolder();
  if (folder.empty()) return folder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The root is the one folder still ending in a slash here, so it is swapped for "" to give
  // "/Desktop", not "//Desktop".
  std::string desktop = (folder == "/" ? "" : folder) + "/Desktop";
  if (IsFolder(desktop)) folder = desktop;
  // The extra 1 leaves room for a terminator: 259 bytes fit a limit of 260, 260 do not. A longer
  // path gives an empty text, never a cut one.
  if (folder.size() + 1 > maxBytes) return std::string();
  // Must follow the IsFolder check, since stat needs the forward slashes.
  std::replace(folder.begin(), folder.end(), '/', '\\');
  return folder;
}

namespace {

class NoRegistry : public RegistryStore {
 public:
  bool WriteText(RegistryRoot, const std::string&, const char*, const std::string&) override {
    return false;
  }
  // nullopt means no such value, which differs from a stored empty text.
  std::optional<std::string> QueryText(RegistryRoot, const std::string&, const char*) override {
    return std::nullopt;
  }
  bool DeleteValue(RegistryRoot, const std::string&, const char*) override { return false; }
  bool DeleteKeyIfEmpty(RegistryRoot, const std::string&) override { return false; }
  void NotifyAssociationsChanged() override {}
};

}  // namespace

RegistryStore& SystemRegistry() {
  static NoRegistry registry;
  return registry;
}

}  // namespace platform
