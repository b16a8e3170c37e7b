/*
 * Resolves the names that a set's rule gives to paths that exist on disk. SetSegmentFolders fills
 * a list private to this file, and FindSegment reads it on every lookup, so the folders must be
 * set before the first search that should see them. FindChecksumFile runs its candidates through
 * the same search.
 */
#include "cli/SegmentSearch.h"

#include "cli/ConsoleText.h"
#include "cli/FolderSpellings.h"
#include "engine/SegmentFormat.h"
#include "engine/SetCheck.h"
#include "platform/Files.h"

namespace {

std::vector<std::string> segmentFolders;  // program paths, without a trailing "\"

}  // namespace

bool SetSegmentFolders(const std::vector<std::string>& typed, std::string* error) {
  // Each call replaces the earlier list; after a failure the folders accepted before the bad one
  // stay in it.
  segmentFolders.clear();
  for (const std::string& folder : typed) {
    std::string path;
    // Not even a root keeps its separator: FindSegment adds one.
    if (!FolderFromConsole(folder, false, &path)) {
      *error = "the name of --segments-from " + folder +
               " holds a backslash, which the program cannot name";
      return false;
    }
    if (!platform::IsDirectory(path)) {
      *error = "--segments-from " + Quoted(path) + " is not a folder";
      return false;
    }
    segmentFolders.push_back(path);
  }
  return true;
}

std::string FindSegment(const std::string& rulePath, bool* found) {
  if (found) *found = true;
  std::string beside = ExistingSpelling(rulePath);
  if (platform::Exists(beside)) return beside;
  std::string name = FileNameOfPath(rulePath.c_str());
  // Only the file name is carried over, and the first folder that holds it wins, in the order
  // typed.
  for (const std::string& folder : segmentFolders) {
    std::string there = ExistingSpelling(folder + "\\" + name);
    if (platform::Exists(there)) return there;
  }
  if (found) *found = false;
  return rulePath;
}

std::string FindChecksumFile(const std::string& setBase, bool* found) {
  return LocateChecksumFile(
      setBase, [](const std::string& path) { return FindSegment(path); }, found);
}
