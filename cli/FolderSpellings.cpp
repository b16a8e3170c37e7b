#include "cli/FolderSpellings.h"

#include <map>

#include "engine/Text.h"
#include "platform/Files.h"

namespace {

bool ReadWithPlatform(const std::string& folder, std::vector<std::string>* names) {
  return platform::ListFolder(folder, names);
}

FolderReader reader = ReadWithPlatform;

// A folder's names by their lowered form; two names that lower alike map to an empty spelling,
// as neither is the one meant.
using Spellings = std::map<std::string, std::string>;
std::map<std::string, Spellings> folders;  // by the folder's path, with its final "\"

std::string Lowered(std::string name) {
  LowerText(&name[0]);
  return name;
}

// The spellings of `folder`, read now when they are not known (`*read` then true). nullptr when
// the folder cannot be read; nothing is remembered then.
const Spellings* SpellingsOf(const std::string& folder, bool* read) {
  auto known = folders.find(folder);
  *read = known == folders.end();
  if (!*read) return &known->second;
  std::vector<std::string> names;
  if (!reader(folder, &names)) return nullptr;
  Spellings& spellings = folders[folder];
  for (const std::string& name : names) {
    auto inserted = spellings.emplace(Lowered(name), name);
    if (!inserted.second) inserted.first->second.clear();
  }
  return &spellings;
}

}  // namespace

void SetFolderReader(FolderReader newReader) {
  reader = newReader ? newReader : ReadWithPlatform;
}

std::string ExistingSpelling(const std::string& path) {
  if (platform::Exists(path)) return path;
  size_t cut = path.find_last_of('\\');
  const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  const std::string key = Lowered(path.substr(folder.size()));
  for (;;) {
    bool read = false;
    const Spellings* spellings = SpellingsOf(folder, &read);
    if (!spellings) return path;
    auto found = spellings->find(key);
    if (found == spellings->end() || found->second.empty()) return path;
    const std::string there = folder + found->second;
    if (platform::Exists(there)) return there;
    // The folder no longer holds what it listed: it is read again, once.
    if (read) return path;
    folders.erase(folder);
  }
}

void ForgetFolders() {
  folders.clear();
}
