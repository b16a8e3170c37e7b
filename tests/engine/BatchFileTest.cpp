// "UnVlip.bat" for names beyond plain ASCII: characters the command interpreter would take for
// its own, and names in other scripts.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/BatchFile.h"
#include "engine/SegmentFormat.h"

namespace {

struct BatchCase {
  const char* name;
  const char* source;
  uint32_t count;
  const char* text;
};

std::ostream& operator<<(std::ostream& out, const BatchCase& c) {
  return out << c.source;
}

class BatchNameTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchNameTest, CarriesTheNameThroughTheInterpreter) {
  const BatchCase& c = GetParam();
  EXPECT_EQ(BatchText(SegmentPrefixOf(c.source).c_str(), c.count, c.source), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Names, BatchNameTest,
    ::testing::Values(
        // "+" joins two sources for "Copy": a piece name holding one is quoted.
        BatchCase{"Plus", "C++ notes.txt", 2,
                  "Copy /b \"C++X0001.vlp\"+\"C++X0002.vlp\" \"C++ notes.txt\""},
        // Characters with no meaning outside quotes keep the one line of the format.
        BatchCase{"HarmlessAscii", "#$'@[x]{}~`-_.txt", 1,
                  "Copy /b #$'@0001.vlp \"#$'@[x]{}~`-_.txt\""},
        BatchCase{"Bang", "hi!.txt", 1,
                  "@setlocal DisableDelayedExpansion\r\nCopy /b hi!.0001.vlp \"hi!.txt\""},
        BatchCase{"Latin", "\xC3\xA9t\xC3\xA9.txt", 2,  // été.txt
                  "@chcp 65001>nul\r\nCopy /b \"\xC3\xA9t\xC3\xA9.0001.vlp\"+"
                  "\"\xC3\xA9t\xC3\xA9.0002.vlp\" \"\xC3\xA9t\xC3\xA9.txt\""},
        BatchCase{"NonAsciiAfterThePrefix", "abcd\xC3\xA9!", 1,
                  "@chcp 65001>nul\r\n@setlocal DisableDelayedExpansion\r\n"
                  "Copy /b abcd0001.vlp \"abcd\xC3\xA9!\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchCanCarryTest, RefusesWhatTheLineCannotHold) {
  EXPECT_TRUE(BatchCanCarry("C++ notes!%.txt"));
  EXPECT_TRUE(BatchCanCarry("\xE6\x97\xA5\xE6\x9C\xAC.txt"));  // 日本.txt
  EXPECT_FALSE(BatchCanCarry("say \"hi\".txt"));
  EXPECT_FALSE(BatchCanCarry("a\tb"));
  EXPECT_FALSE(BatchCanCarry("\xE9t\xE9.txt"));  // not UTF-8
}

}  // namespace
