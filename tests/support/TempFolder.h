// A fixture base that gives each test its own empty folder and removes it afterwards, and
// resets the process-wide records and the fault plan. New sealed sets are sealed at a cost that
// derives at once (kQuickSealedCost) while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The folder as a POSIX path ("/tmp/vlip-test-XXXX") and as the program writes paths
  // ("\tmp\vlip-test-XXXX").
  const std::string& folder() const { return folder_; }
  std::string ProgramPath(const std::string& relative = "") const;

  // Helpers on files inside the folder (relative names, "/" separators).
  std::string Path(const std::string& relative) const { return folder_ + "/" + relative; }
  void WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> ReadBytes(const std::string& relative) const;
  std::vector<std::string> ListFiles(const std::string& relative = "") const;  // sorted names

 private:
  std::string folder_;
};

// Deterministic pseudo-random bytes.
std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed = 1);
