// The recovery share that Vlip.exe's split takes from Vlip.ini: a whole number of percent from 0
// to 100, anything else leaving the shipped value, none.
#include <gtest/gtest.h>

#include <string>

#include "app/EncryptionSetting.h"
#include "app/RecoverySetting.h"
#include "tests/support/TempFolder.h"

namespace {

// Blanks around the number are dropped and leading zeros allowed (007 is 7), but a sign, a percent
// sign or text after the number refuses the value. 101 is refused, not lowered to 100.
TEST(RecoveryPercentOfIniTest, TakesAWholePercentAndNothingElse) {
  const struct {
    std::string line;
    bool taken;
    uint32_t percent;
  } cases[] = {
      {"Recovery=10", true, 10},   {"recovery = 100 ", true, 100}, {"Recovery=0", true, 0},
      {"Recovery=007", true, 7},   {"Recovery=101", false, 0},     {"Recovery=-5", false, 0},
      {"Recovery=10%", false, 0},  {"Recovery=1000", false, 0},    {"Recovery=", false, 0},
      {"Recovery= 5 x", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // No row expects 99, so a refused line that wrote to its output would show.
    uint32_t percent = 99;
    EXPECT_EQ(RecoveryPercentOfIni("[Vlip]\n" + c.line + "\n", &percent), c.taken);
    EXPECT_EQ(percent, c.taken ? c.percent : 99u);
  }
}

class LoadRecoverySettingTest : public TempFolderTest {
 protected:
  uint32_t Loaded(const std::string& ini) {
    // An empty text writes no file, so it stands for a missing ini only while no earlier call in
    // the same test has written one.
    if (!ini.empty())
      WriteBytes(kEncryptionIniFileName, std::vector<uint8_t>(ini.begin(), ini.end()));
    return LoadRecoverySetting(ProgramPath() + "\\");
  }
};

TEST_F(LoadRecoverySettingTest, IniBesideTheProgramOverridesTheShippedNone) {
  EXPECT_EQ(Loaded(""), 0u);
  EXPECT_EQ(Loaded("[Vlip]\r\nDefaultEncryptionString=Owl\r\nRecovery=15\r\n"), 15u);
  // Out of range gives the shipped none, neither 100 nor the 15 loaded just before.
  EXPECT_EQ(Loaded("[Vlip]\nRecovery=150\n"), 0u);
}

}  // namespace
