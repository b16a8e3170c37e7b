// UTF-8 as names carry it, and the Windows-1252 texts of sets from earlier versions.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/Utf8.h"
#include "engine/Windows1252.h"

namespace {

struct Utf8Case {
  const char* name;
  std::string text;
  bool valid;
};

std::ostream& operator<<(std::ostream& out, const Utf8Case& c) {
  return out << c.name;
}

class Utf8ValidityTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ValidityTest, TellsWellFormedTextFromOtherBytes) {
  EXPECT_EQ(IsUtf8(GetParam().text), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ValidityTest,
    ::testing::Values(Utf8Case{"Empty", "", true}, Utf8Case{"Ascii", "report.doc", true},
                      Utf8Case{"Latin", "\xC3\xA9t\xC3\xA9", true},            // été
                      Utf8Case{"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", true},  // 日本
                      Utf8Case{"Emoji", "\xF0\x9F\x98\x80", true},             // U+1F600
                      Utf8Case{"Largest", "\xF4\x8F\xBF\xBF", true},           // U+10FFFF
                      Utf8Case{"Windows1252", "\xE9t\xE9", false},
                      Utf8Case{"StrayContinuation", "a\x80", false},
                      Utf8Case{"CutShort", "\xE6\x97", false},
                      Utf8Case{"Overlong", "\xC0\xAF", false},
                      Utf8Case{"OverlongThree", "\xE0\x80\xAF", false},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"AboveLargest", "\xF4\x90\x80\x80", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Test, CharactersAreCountedWhole) {
  const std::string mixed = "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80z";  // é 日 😀 z
  EXPECT_EQ(BytesOfCharacters(mixed, 0), 0u);
  EXPECT_EQ(BytesOfCharacters(mixed, 1), 2u);
  EXPECT_EQ(BytesOfCharacters(mixed, 3), 9u);
  EXPECT_EQ(BytesOfCharacters(mixed, 4), 10u);
  EXPECT_EQ(BytesOfCharacters(mixed, 9), 10u);
  EXPECT_EQ(BytesOfCharacters("\xE9t\xE9.txt", 4), 4u);  // not UTF-8: bytes
}

TEST(Utf8Test, CutsOnlyBetweenCharacters) {
  const std::string text = "a\xE6\x97\xA5\xE6\x9C\xAC";  // a日本
  EXPECT_EQ(WholeCharacterLength(text, 10), 7u);
  EXPECT_EQ(WholeCharacterLength(text, 7), 7u);
  EXPECT_EQ(WholeCharacterLength(text, 6), 4u);
  EXPECT_EQ(WholeCharacterLength(text, 2), 1u);
  EXPECT_EQ(WholeCharacterLength(text, 1), 1u);
  // A text already cut inside its last character is still cut between whole ones before it.
  EXPECT_EQ(WholeCharacterLength(text.substr(0, 6), 5), 4u);
  EXPECT_EQ(WholeCharacterLength("\xE9t\xE9\xE9", 3), 3u);  // not UTF-8: at the limit
}

TEST(Windows1252Test, HighBytesBecomeTheirCharacters) {
  EXPECT_EQ(Utf8OfWindows1252("\xE9t\xE9.txt"), "\xC3\xA9t\xC3\xA9.txt");  // été.txt
  // 0x80 to 0x9F: the euro sign, quotes, dashes, letters with carons; the undefined ones
  // become the control characters of their number.
  EXPECT_EQ(Utf8OfWindows1252("\x80\x8A\x93\x94\x96\x9F"),
            "\xE2\x82\xAC\xC5\xA0\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x93\xC5\xB8");
  EXPECT_EQ(Utf8OfWindows1252("\x81\x9D"), "\xC2\x81\xC2\x9D");
  EXPECT_EQ(Utf8OfWindows1252("\xA0\xFF"), "\xC2\xA0\xC3\xBF");
  EXPECT_EQ(Utf8OfWindows1252("plain"), "plain");
}

TEST(Windows1252Test, Utf8BackToWindows1252WhereEveryCharacterHasAByte) {
  std::string out = "untouched";
  ASSERT_TRUE(Windows1252OfUtf8("caf\xC3\xA9 \xE2\x82\xAC \xC2\x81", &out));  // café € U+0081
  EXPECT_EQ(out, "caf\xE9 \x80 \x81");
  ASSERT_TRUE(Windows1252OfUtf8("plain", &out));
  EXPECT_EQ(out, "plain");
  out = "untouched";
  EXPECT_FALSE(Windows1252OfUtf8("\xE6\x97\xA5", &out));  // 日
  EXPECT_FALSE(Windows1252OfUtf8("\xC2\x80", &out));      // U+0080: 0x80 is the euro sign
  EXPECT_FALSE(Windows1252OfUtf8("\xE9", &out));          // not UTF-8
  EXPECT_EQ(out, "untouched");
}

TEST(Windows1252Test, StoredTextIsReadAsUtf8WhenItIsUtf8) {
  EXPECT_EQ(Utf8OfStoredText("\xC3\xA9t\xC3\xA9.txt"), "\xC3\xA9t\xC3\xA9.txt");
  EXPECT_EQ(Utf8OfStoredText("\xE9t\xE9.txt"), "\xC3\xA9t\xC3\xA9.txt");
  EXPECT_EQ(Utf8OfStoredText("report.doc"), "report.doc");
}

}  // namespace
