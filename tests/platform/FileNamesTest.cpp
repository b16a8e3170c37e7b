// The names that a Windows file system alters or cannot hold.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/FileNames.h"

namespace {

// Runs a table of file names through platform::WindowsNameProblem and compares the text it returns
// with the one the row expects. The row's label becomes the last part of the test's name, and its
// problem is null where Windows can hold the name. Several rows stand next to a close neighbour,
// so that both sides of a rule are pinned: 255 letters pass and 256 do not, COM1 is a device and
// COM10 is not.
struct NameCase {
  // gtest accepts only ASCII letters, digits and underscores here, and no label twice.
  const char* name;
  std::string fileName;
  const char* problem;  // nullptr: Windows holds it as given
};

// gtest prints the parameter of a failing test with this; without it, the raw bytes of the struct
// would appear.
std::ostream& operator<<(std::ostream& out, const NameCase& c) {
  return out << c.fileName;
}

// EXPECT_STREQ compares contents, so these texts must match those of WindowsNameProblem letter for
// letter.
constexpr char kCharacter[] = "it holds a character that Windows does not allow in a file name";
constexpr char kTrailing[] = "it ends in a dot or a space, which Windows drops";
constexpr char kDevice[] = "it is the name of a Windows device";
constexpr char kTooLong[] =
    "it is longer than the 255 characters that a Windows file name may have";

// 100 characters of three bytes each: 300 bytes, but 100 UTF-16 units.
std::string HundredKanji() {
  std::string name;
  for (int i = 0; i < 100; ++i) name += "\xE6\x97\xA5";
  return name;
}

class WindowsNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(WindowsNameTest, SaysWhyWindowsCannotHoldTheName) {
  // Two null pointers compare equal; a null pointer and a text do not.
  EXPECT_STREQ(platform::WindowsNameProblem(GetParam().fileName), GetParam().problem);
}

// A device name counts in either case, and what follows the first dot does not matter:
// "Prn.tar.gz" is refused as PRN, while "xnul.txt" and "console.txt" merely contain a device's
// name and pass.
INSTANTIATE_TEST_SUITE_P(
    Names, WindowsNameTest,
    ::testing::Values(
        NameCase{"Plain", "report.doc", nullptr},
        NameCase{"Punctuation", "C++ notes!%&'()[]{}~@#$,;=^`.txt", nullptr},
        NameCase{"Utf8", "\xE6\x97\xA5\xE6\x9C\xAC.txt", nullptr},
        NameCase{"InnerDotsAndSpaces", "a. b .c", nullptr}, NameCase{"Star", "a*b", kCharacter},
        NameCase{"Question", "a?b", kCharacter}, NameCase{"Quote", "a\"b", kCharacter},
        NameCase{"Less", "a<b", kCharacter}, NameCase{"Greater", "a>b", kCharacter},
        NameCase{"Bar", "a|b", kCharacter}, NameCase{"Colon", "a:b", kCharacter},
        NameCase{"Backslash", "a\\b", kCharacter}, NameCase{"Control", "a\x01", kCharacter},
        NameCase{"TrailingDot", "report.doc.", kTrailing},
        NameCase{"TrailingSpace", "report.doc ", kTrailing}, NameCase{"Con", "CON", kDevice},
        NameCase{"NulLower", "nul", kDevice}, NameCase{"AuxWithExtension", "aux.txt", kDevice},
        NameCase{"PrnTwoExtensions", "Prn.tar.gz", kDevice},
        NameCase{"ConSpaceBeforeExtension", "con .txt", kDevice}, NameCase{"Com1", "COM1", kDevice},
        NameCase{"Lpt9", "lpt9.log", kDevice},
        NameCase{"ComSuperscript", "COM\xC2\xB9.txt", kDevice},
        NameCase{"ConsoleInput", "conin$", kDevice}, NameCase{"Com0", "COM0", nullptr},
        NameCase{"Com10", "COM10", nullptr}, NameCase{"Console", "console.txt", nullptr},
        NameCase{"NulInside", "xnul.txt", nullptr},
        NameCase{"LongestName", std::string(255, 'a'), nullptr},
        NameCase{"LongerThanTheLongest", std::string(256, 'a'), kTooLong},
        NameCase{"LongInBytesNotInUnits", HundredKanji(), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
