/*
 * Checks the text helpers that work in place on char buffers: cutting a path to its folder, taking
 * the right end of a text, lowering case, and copying or appending within a capacity. The folder
 * cases run from a table, while the other tests call the helpers directly. Where a capacity is
 * given, the bool result tells whether the whole text fitted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "engine/Text.h"

namespace {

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

// A path without a backslash stays whole instead of becoming empty.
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
  // 3 + 290 + 1 characters of folder and 5 of name make 299, which with the terminator fits the
  // 310 bytes.
  std::string folder = "C:\\" + std::string(290, 'd') + "\\";
  char path[310];
  std::strcpy(path, (folder + "a.doc").c_str());
  FolderOfPath(path);
  EXPECT_EQ(path, folder);
}

TEST(TextPrimitivesTest, ExtensionOfSegmentPath) {
  char extension[8];
  EXPECT_TRUE(RightText("D:\\x\\ABCD0001.VLP", extension, 4));
  LowerText(extension);
  EXPECT_STREQ(extension, ".vlp");
}

TEST(TextPrimitivesTest, LowerTextChangesOnlyAsciiCapitals) {
  // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so a range one too wide shows here.
  char text[] = "AZaz@[\xC4\xD6 09";
  LowerText(text);
  EXPECT_STREQ(text, "azaz@[\xC4\xD6 09");
}

TEST(TextPrimitivesTest, RightStopsAtTheSourceEnd) {
  char destination[16];
  EXPECT_TRUE(RightText("abc", destination, 10));
  EXPECT_STREQ(destination, "abc");
}

TEST(TextPrimitivesTest, DestinationsAreNeverOverrun) {
  // Each result is cut to the capacity; the guard bytes behind it stay.
  char buffer[8];
  auto fresh = [&] { std::memset(buffer, '#', sizeof buffer); };
  fresh();
  // Capacity 3, count 5: of "bcdef" only "bc" and the terminator fit.
  EXPECT_FALSE(RightText("abcdef", buffer, 3, 5));
  EXPECT_STREQ(buffer, "bc");
  EXPECT_EQ(buffer[3], '#');
  fresh();
  // With capacity 0 not even a terminator may be written.
  EXPECT_FALSE(RightText("abc", buffer, 0, 2));
  EXPECT_EQ(buffer[0], '#');
  fresh();
  EXPECT_FALSE(CopyText(buffer, 4, "abcdef"));
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], '#');
  fresh();
  ASSERT_TRUE(CopyText(buffer, 4, "ab"));
  // "ab" leaves room for one more character before the terminator.
  EXPECT_FALSE(AppendText(buffer, 4, "cdef"));
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], '#');
  fresh();
  EXPECT_FALSE(AppendText(buffer, 4, "x"));  // no terminator within the capacity
  EXPECT_EQ(buffer[0], '#');
}

}  // namespace
