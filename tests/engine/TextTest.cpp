#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <string>

#include "engine/Text.h"

namespace {

struct FindCase {
  const char* name;
  int32_t start;
  const char* text;
  const char* needle;
  int32_t position;
};

std::ostream& operator<<(std::ostream& out, const FindCase& c) {
  return out << c.name << ": \"" << c.needle << "\" in \"" << c.text << "\" from " << c.start;
}

class FindSubstringTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindSubstringTest, FindsOrExplains) {
  const FindCase& c = GetParam();
  EXPECT_EQ(FindSubstring(c.start, c.text, c.needle), c.position);
}

INSTANTIATE_TEST_SUITE_P(Searches, FindSubstringTest,
                         ::testing::Values(FindCase{"BackslashInPath", 1, "C:\\dir\\x", "\\", 3},
                                           FindCase{"NotThere", 1, "abc", ".", 0},
                                           FindCase{"NeedleIsWholeText", 1, ".", ".", -1},
                                           FindCase{"NeedleLongerThanText", 1, "ab", "abc", -1},
                                           FindCase{"EmptyText", 1, "", "\\", -1},
                                           FindCase{"StartZero", 0, "abcd", "d", -2},
                                           FindCase{"StartNegative", -5, "abcd", "d", -2},
                                           FindCase{"AtLastPossibleStart", 4, "abcd", "d", 4},
                                           FindCase{"StartPastLastPossible", 5, "abcd", "d", -2},
                                           FindCase{"FirstAtOrAfterStart", 3, "a.b.c", ".", 4},
                                           FindCase{"SkipsEarlierHit", 2, "a.b", "a", 0},
                                           FindCase{"LongerNeedle", 1, "xxabcab", "ab", 3},
                                           FindCase{"CaseSensitive", 1, "ABC", "b", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FolderCase {
  const char* name;
  const char* path;
  const char* folder;
};

std::ostream& operator<<(std::ostream& out, const FolderCase& c) {
  return out << c.path;
}

class FolderOfPathTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderOfPathTest, CutsAfterLastBackslash) {
  char path[310];
  std::strcpy(path, GetParam().path);
  FolderOfPath(path);
  EXPECT_STREQ(path, GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FolderOfPathTest,
    ::testing::Values(FolderCase{"ProgramFile", "C:\\dir\\Vlip.exe", "C:\\dir\\"},
                      FolderCase{"AlreadyAFolder", "C:\\dir\\", "C:\\dir\\"},
                      FolderCase{"NoBackslash", "Vlip.exe", "Vlip.exe"},
                      FolderCase{"Empty", "", ""}, FolderCase{"LoneBackslash", "\\", "\\"},
                      FolderCase{"RootFile", "\\x", "\\"},
                      FolderCase{"Unc", "\\\\server\\share\\a b.doc", "\\\\server\\share\\"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderOfPathTest, HandlesPathsLongerThanTheProgramFolder) {
  std::string folder = "C:\\" + std::string(290, 'd') + "\\";
  char path[310];
  std::strcpy(path, (folder + "a.doc").c_str());
  FolderOfPath(path);
  EXPECT_EQ(path, folder);
}

TEST(NumberToTextTest, WritesSignedDecimal) {
  const std::pair<int32_t, const char*> cases[] = {{0, "0"},
                                                   {-12, "-12"},
                                                   {9999, "9999"},
                                                   {INT32_MAX, "2147483647"},
                                                   {INT32_MIN, "-2147483648"}};
  for (const auto& [value, text] : cases) {
    char destination[12];
    EXPECT_TRUE(NumberToText(value, destination));
    EXPECT_STREQ(destination, text);
  }
}

TEST(NumberToTextTest, CutsToCapacity) {
  char destination[4] = {'x', 'x', 'x', 'x'};
  EXPECT_FALSE(NumberToText(-2147483647 - 1, destination));
  EXPECT_STREQ(destination, "-21");
}

TEST(TextPrimitivesTest, ExtensionOfSegmentPath) {
  char extension[8];
  EXPECT_TRUE(RightText("D:\\x\\ABCD0001.VLP", extension, 4));
  LowerText(extension);
  EXPECT_STREQ(extension, ".vlp");
}

TEST(TextPrimitivesTest, LowerTextChangesOnlyAsciiCapitals) {
  char text[] = "AZaz@[\xC4\xD6 09";
  LowerText(text);
  EXPECT_STREQ(text, "azaz@[\xC4\xD6 09");
}

TEST(TextPrimitivesTest, ReverseText) {
  char destination[8];
  EXPECT_TRUE(ReverseText("ab", destination));
  EXPECT_STREQ(destination, "ba");
  EXPECT_TRUE(ReverseText("", destination));
  EXPECT_STREQ(destination, "");
}

TEST(TextPrimitivesTest, RightAndMidStopAtTheSourceEnd) {
  char destination[16];
  EXPECT_TRUE(RightText("abc", destination, 10));
  EXPECT_STREQ(destination, "abc");
  EXPECT_TRUE(MidText("abcdef", destination, 2, 3));
  EXPECT_STREQ(destination, "cde");
  EXPECT_TRUE(MidText("abcdef", destination, 4, 10));
  EXPECT_STREQ(destination, "ef");
  EXPECT_TRUE(MidText("abcdef", destination, 2, 0));
  EXPECT_STREQ(destination, "");
  EXPECT_TRUE(MidText("abc", destination, 7, 2));
  EXPECT_STREQ(destination, "");
}

TEST(TextPrimitivesTest, DestinationsAreNeverOverrun) {
  // Each result is cut to the capacity; the guard bytes behind it stay.
  char buffer[8];
  auto fresh = [&] { std::memset(buffer, '#', sizeof buffer); };
  fresh();
  EXPECT_FALSE(ReverseText("abcdef", buffer, 4));
  EXPECT_STREQ(buffer, "fed");
  EXPECT_EQ(buffer[4], '#');
  fresh();
  EXPECT_FALSE(RightText("abcdef", buffer, 3, 5));
  EXPECT_STREQ(buffer, "bc");
  EXPECT_EQ(buffer[3], '#');
  fresh();
  EXPECT_FALSE(MidText("abcdef", buffer, 3, 1, 4));
  EXPECT_STREQ(buffer, "bc");
  EXPECT_EQ(buffer[3], '#');
  fresh();
  EXPECT_FALSE(RightText("abc", buffer, 0, 2));
  EXPECT_EQ(buffer[0], '#');
  fresh();
  EXPECT_FALSE(CopyText(buffer, 4, "abcdef"));
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], '#');
  fresh();
  ASSERT_TRUE(CopyText(buffer, 4, "ab"));
  EXPECT_FALSE(AppendText(buffer, 4, "cdef"));
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], '#');
  fresh();
  EXPECT_FALSE(AppendText(buffer, 4, "x"));  // no terminator within the capacity
  EXPECT_EQ(buffer[0], '#');
}

}  // namespace
