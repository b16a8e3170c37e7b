// A fixture base for the Win32 tests: each test gets its own empty folder in the system's
// temporary folder, removed afterwards, and fresh process-wide records and fault plan.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class Win32TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The folder and a path inside it, Windows style.
  const std::string& folder() const { return folder_; }
  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }

  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> ReadBytes(const std::string& name) const;

 private:
  std::string folder_;
};
