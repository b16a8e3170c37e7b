/*
 * Checks how GetCommandArgumentOf takes one argument, by index, out of a raw command line, index 0
 * being the program name. Each table row gives the line, the index, the expected result code and
 * the text the destination must hold afterwards, and a single parameterized test runs the rows.
 * They cover quoting, blanks, empty arguments, an odd number of quotes and the limits of the
 * destination's length.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "app/CommandLine.h"

namespace {

struct ArgumentCase {
  // Also becomes the test's name suffix, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  std::string line;
  uint32_t index;
  ArgumentResult result;
  std::string argument;  // the destination afterwards
};

// gtest prints a failing row through this; the brackets make blanks at the ends of the line
// visible.
std::ostream& operator<<(std::ostream& out, const ArgumentCase& c) {
  return out << c.name << ": [" << c.line << "] index " << c.index;
}

// Tells a destination left alone from one that was emptied: the odd-quotes rows expect this text,
// while missing, empty and too long arguments expect an empty string.
constexpr char kBefore[] = "held before";

class CommandArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandArgumentTest, SplitsAsTheShellLaunchExpects) {
  const ArgumentCase& c = GetParam();
  // Room for 299 characters and the terminator: the last two rows refuse 300 and take 299.
  char destination[300];
  std::strcpy(destination, kBefore);
  EXPECT_EQ(GetCommandArgumentOf(c.line, c.index, destination, sizeof destination), c.result);
  EXPECT_EQ(destination, c.argument);
}

const std::string kShellLine =
    "\"C:\\Program Files\\Vlip\\Vlip.exe\" \"D:\\My Files\\report 1.doc\"";
// A shell launch longer than 191 characters, with an argument that fits 300 bytes.
const std::string kLongFolder = "D:\\" + std::string(200, 'f') + "\\a b.doc";

// Quotes switch quoting on and off wherever they stand and are dropped, so a"b c"d gives ab cd. A
// backslash escapes nothing: in "a\" b the second quote closes the argument a\. An odd quote fails
// even index 0, which stands before it. The \xFE literal is split because the b after it would
// count as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandArgumentTest,
    ::testing::Values(
        ArgumentCase{"QuotedArgument", kShellLine, 1, kArgumentFound, "D:\\My Files\\report 1.doc"},
        ArgumentCase{"QuotedProgramName", kShellLine, 0, kArgumentFound,
                     "C:\\Program Files\\Vlip\\Vlip.exe"},
        ArgumentCase{"NoArgument", "Vlip.exe", 1, kArgumentMissing, ""},
        ArgumentCase{"TrailingSpaceOpensEmptyArgument", "Vlip.exe ", 1, kArgumentEmpty, ""},
        ArgumentCase{"NothingAfterTrailingSpace", "Vlip.exe ", 2, kArgumentMissing, ""},
        ArgumentCase{"EmptyQuotes", "Vlip.exe \"\"", 1, kArgumentEmpty, ""},
        ArgumentCase{"QuotesInsideArgumentDropped", "Vlip.exe a\"b c\"d", 1, kArgumentFound,
                     "ab cd"},
        ArgumentCase{"TabInsideQuotesIsSpace", "Vlip.exe \"a\tb\"", 1, kArgumentFound, "a b"},
        ArgumentCase{"TabSeparates", "Vlip.exe\ta\tb", 2, kArgumentFound, "b"},
        ArgumentCase{"OddQuotesLeaveDestination", "Vlip.exe \"a", 1, kArgumentOddQuotes, kBefore},
        ArgumentCase{"OddQuotesForProgramName", "Vlip.exe \"a", 0, kArgumentOddQuotes, kBefore},
        ArgumentCase{"LeadingAndRepeatedSpaces", "   Vlip.exe    a", 1, kArgumentFound, "a"},
        ArgumentCase{"EmptyQuotedMiddleArgument", "Vlip.exe a \"\" b", 2, kArgumentEmpty, ""},
        ArgumentCase{"ArgumentAfterEmptyOne", "Vlip.exe a \"\" b", 3, kArgumentFound, "b"},
        ArgumentCase{"MarkerByteComesOutAsSpace",
                     "Vlip.exe a\xFE"
                     "b",
                     1, kArgumentFound, "a b"},
        ArgumentCase{"BackslashDoesNotEscape", "Vlip.exe \"a\\\" b", 1, kArgumentFound, "a\\"},
        ArgumentCase{"EmptyLine", "", 1, kArgumentMissing, ""},
        ArgumentCase{"LongShellLineExaminedInFull",
                     "\"C:\\Program Files\\Vlip\\Vlip.exe\" \"" + kLongFolder + "\"", 1,
                     kArgumentFound, kLongFolder},
        ArgumentCase{"ArgumentTooLongForDestination", "Vlip.exe " + std::string(300, 'x'), 1,
                     kArgumentTooLong, ""},
        ArgumentCase{"ArgumentFillingDestination", "Vlip.exe " + std::string(299, 'x'), 1,
                     kArgumentFound, std::string(299, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
