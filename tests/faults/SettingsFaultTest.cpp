// The settings file under a full disk at every byte and a failed rename: a save that cannot be
// written whole leaves the settings file as it was, or no file when there was none, so the
// next start takes the old settings or the defaults rather than the zeros of half a file.
#include <gtest/gtest.h>

#include <iostream>

#include "app/Settings.h"
#include "engine/JobState.h"
#include "engine/Text.h"
#include "platform/Faults.h"
#include "tests/support/TempFolder.h"

namespace {

class SettingsFaultTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    ASSERT_TRUE(CopyText(job.programFolder, (ProgramPath() + "\\").c_str()));
  }
  void Choose() {
    job.wizardAtStart = 0;
    job.rebuildMethod = 1;
    job.destinationMode = 0;
    CopyText(job.sourcePath, "C:\\My Files\\report.doc");
  }
};

TEST_F(SettingsFaultTest, SaveOnAFullDiskLeavesNoHalfFile) {
  int injected = 0;
  for (int64_t budget = 0; budget < kSettingsFileLength; ++budget, ++injected) {
    SCOPED_TRACE("write budget " + std::to_string(budget));
    Choose();
    platform::Faults().writeBudget = budget;
    EXPECT_FALSE(SaveSettings());
    platform::ResetFaults();
    EXPECT_TRUE(ListFiles().empty());
    LoadSettings();
    EXPECT_EQ(job.wizardAtStart, 1u);
    EXPECT_EQ(job.destinationMode, 2u);
    if (HasFailure()) break;
  }
  Choose();
  platform::Faults().writeBudget = kSettingsFileLength;
  EXPECT_TRUE(SaveSettings());
  EXPECT_EQ(ReadBytes(kSettingsFileName).size(), kSettingsFileLength);
  std::cout << "[ faults   ] " << injected << " faults injected\n";
}

TEST_F(SettingsFaultTest, FailedSaveKeepsTheOldSettings) {
  job.wizardAtStart = 1;
  job.rebuildMethod = 0;
  job.destinationMode = 2;
  CopyText(job.sourcePath, "C:\\old.doc");
  ASSERT_TRUE(SaveSettings());
  const std::vector<uint8_t> old = ReadBytes(kSettingsFileName);

  auto failedSave = [&](const std::string& fault) {
    SCOPED_TRACE(fault);
    Choose();
    EXPECT_FALSE(SaveSettings());
    platform::ResetFaults();
    EXPECT_EQ(ListFiles(), std::vector<std::string>{kSettingsFileName});
    EXPECT_EQ(ReadBytes(kSettingsFileName), old);
  };
  for (int64_t budget = 0; budget < kSettingsFileLength && !HasFailure(); ++budget) {
    platform::Faults().writeBudget = budget;
    failedSave("write budget " + std::to_string(budget));
  }
  platform::Faults().failReplace = true;
  failedSave("rename fails");
  platform::Faults().failCreateMatch = kSettingsFileName;
  failedSave("create fails");

  LoadSettings();
  EXPECT_EQ(job.wizardAtStart, 1u);
  EXPECT_EQ(job.rebuildMethod, 0u);
  EXPECT_EQ(job.destinationMode, 2u);
  EXPECT_STREQ(job.sourcePath, "C:\\old.doc");
}

}  // namespace
