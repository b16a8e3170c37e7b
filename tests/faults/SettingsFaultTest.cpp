// The settings file under a full disk at every byte and a failed rename: a save that cannot be
// written whole leaves the settings file as it was, or no file when there was none, so the
// next start takes the old settings or the defaults rather than the zeros of half a file.
#include <gtest/gtest.h>

#include <iostream>

#include "app/Settings.h"
#include "engine/Text.h"
#include "platform/Faults.h"
#include "tests/support/TempFolder.h"

namespace {

class SettingsFaultTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    ASSERT_TRUE(CopyText(settings.programFolder, (ProgramPath() + "\\").c_str()));
  }
  SettingsImage settings;
  void Choose() {
    settings.wizardAtStart = 0;
    settings.rebuildMethod = 1;
    settings.destinationMode = 0;
    CopyText(settings.sourcePath, "C:\\My Files\\report.doc");
  }
};

TEST_F(SettingsFaultTest, SaveOnAFullDiskLeavesNoHalfFile) {
  int injected = 0;
  for (int64_t budget = 0; budget < kSettingsFileLength; ++budget, ++injected) {
    SCOPED_TRACE("write budget " + std::to_string(budget));
    Choose();
    platform::Faults().writeBudget = budget;
    EXPECT_FALSE(SaveSettings(settings));
    platform::ResetFaults();
    EXPECT_TRUE(ListFiles().empty());
    LoadSettings(&settings);
    EXPECT_EQ(settings.wizardAtStart, 1u);
    EXPECT_EQ(settings.destinationMode, 2u);
    if (HasFailure()) break;
  }
  Choose();
  platform::Faults().writeBudget = kSettingsFileLength;
  EXPECT_TRUE(SaveSettings(settings));
  EXPECT_EQ(ReadBytes(kSettingsFileName).size(), kSettingsFileLength);
  std::cout << "[ faults   ] " << injected << " faults injected\n";
}

TEST_F(SettingsFaultTest, FailedSaveKeepsTheOldSettings) {
  settings.wizardAtStart = 1;
  settings.rebuildMethod = 0;
  settings.destinationMode = 2;
  CopyText(settings.sourcePath, "C:\\old.doc");
  ASSERT_TRUE(SaveSettings(settings));
  const std::vector<uint8_t> old = ReadBytes(kSettingsFileName);

  auto failedSave = [&](const std::string& fault) {
    SCOPED_TRACE(fault);
    Choose();
    EXPECT_FALSE(SaveSettings(settings));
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

  LoadSettings(&settings);
  EXPECT_EQ(settings.wizardAtStart, 1u);
  EXPECT_EQ(settings.rebuildMethod, 0u);
  EXPECT_EQ(settings.destinationMode, 2u);
  EXPECT_STREQ(settings.sourcePath, "C:\\old.doc");
}

}  // namespace
