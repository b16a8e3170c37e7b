/*
 * SetUp makes a fresh folder and puts the process-wide state into a known condition, and TearDown
 * undoes what would otherwise reach the next test: the fault plan, the cost of new sealed sets and
 * the folder itself. The helpers take names relative to that folder, and PatternBytes gives file
 * contents that repeat from run to run.
 */
#include "tests/support/TempFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/SealedSegmentCipher.h"
#include "platform/Faults.h"
#include "tests/support/SealedSets.h"
#include "ui/JobState.h"
#include "ui/MessageRequest.h"

void TempFolderTest::SetUp() {
  // mkdtemp writes the name it chose over the X's, so the pattern must be a writable array and not
  // a literal.
  char pattern[] = "/tmp/vlip-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  folder_ = pattern;
  ResetJobState();
  ResetMessageRequest();
  platform::ResetFaults();
  sealedCostOfNewSets = kQuickSealedCost;
}

void TempFolderTest::TearDown() {
  platform::ResetFaults();
  sealedCostOfNewSets = kDefaultSealedCost;
  std::error_code ignored;
  // A test may have taken permissions from the folder; without the owner's rights back, remove_all
  // could fail to empty it.
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(folder_, ignored);
}

std::string TempFolderTest::ProgramPath(const std::string& relative) const {
  std::string path = relative.empty() ? folder_ : folder_ + "/" + relative;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

void TempFolderTest::WriteBytes(const std::string& relative,
                                const std::vector<uint8_t>& bytes) const {
  std::ofstream out(Path(relative), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> TempFolderTest::ReadBytes(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TempFolderTest::ListFiles(const std::string& relative) const {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry :
       std::filesystem::directory_iterator(relative.empty() ? folder_ : Path(relative), ignored))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  uint32_t state = seed * 2654435761u + 1;
  for (auto& byte : bytes) {
    // Only the top eight bits of each step are used, because the low bits of such a generator
    // repeat after short periods.
    state = state * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return bytes;
}
