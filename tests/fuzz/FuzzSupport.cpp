/*
 * Gives the fuzz targets a scratch folder, a way to fill it and compare its contents, and the same
 * starting state for each input. The first FuzzFolder call makes the folder and repoints TMPDIR;
 * later calls return the same path. A target calls StartInput before it writes files or sets job
 * fields, since that call wipes both. TreeOf snapshots taken around the tested call then show what
 * it changed.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/CopySegment.h"
#include "platform/Faults.h"
#include "ui/JobState.h"
#include "ui/MessageRequest.h"

namespace fs = std::filesystem;

namespace {

std::string MakeFolder() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vlip-fuzz-XXXXXX";
  // mkdtemp replaces the X's in place, so from here on pattern holds the real path.
  Require(mkdtemp(&pattern[0]) != nullptr, "cannot make the fuzz folder");
  fs::create_directory(pattern + "/tmp");
  setenv("TMPDIR", (pattern + "/tmp").c_str(), 1);
  return pattern;
}

void RemoveFolder() {
  std::error_code ignored;
  fs::remove_all(FuzzFolder(), ignored);
}

}  // namespace

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  // abort runs no atexit handlers, so RemoveFolder is skipped and the input's files stay on disk.
  std::abort();
}

const std::string& FuzzFolder() {
  // Never destroyed: the exit handler that removes the folder runs after static destructors.
  static const std::string* folder = [] {
    auto* made = new std::string(MakeFolder());
    std::atexit(RemoveFolder);
    return made;
  }();
  return *folder;
}

std::string ProgramPathOf(const std::string& posixPath) {
  std::string path = posixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

void StartInput() {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(FuzzFolder(), ignored)) {
    if (entry.path().filename() != "tmp") fs::remove_all(entry.path(), ignored);
  }
  for (const auto& entry : fs::directory_iterator(FuzzFolder() + "/tmp", ignored)) {
    fs::remove_all(entry.path(), ignored);
  }
  ResetJobState();
  ResetMessageRequest();
  platform::ResetFaults();
  // JoinFuzz sets its own block size, which would otherwise carry over into the next input.
  transferBlockSize = kBlockSize;
}

void WriteFileBytes(const std::string& posixPath, const uint8_t* bytes, size_t size) {
  std::ofstream out(posixPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  Require(out.good(), "cannot write an input file");
}

std::vector<uint8_t> ReadFileBytes(const std::string& posixPath) {
  std::ifstream in(posixPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::vector<uint8_t>> TreeOf(const std::string& posixFolder) {
  std::map<std::string, std::vector<uint8_t>> tree;
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(posixFolder, ignored)) {
    // The path less the folder and its "/" (fs::relative would resolve links at every call).
    std::string relative = entry.path().string().substr(posixFolder.size() + 1);
    if (entry.is_directory(ignored)) {
      // Indexing alone inserts an empty entry, so a new folder, even an empty one, changes the
      // map; the slash keeps folder "out/" distinct from an empty file "out".
      tree[relative + "/"];
    } else {
      tree[relative] = ReadFileBytes(entry.path().string());
    }
  }
  return tree;
}
