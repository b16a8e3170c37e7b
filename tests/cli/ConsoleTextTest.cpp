// What the console shows: texts from a set with control characters as "?", names quoted as
// `ls --quoting-style=shell-escape` quotes them, and a job's failure as its one line.
#include <gtest/gtest.h>

#include <ostream>

#include "cli/ConsoleText.h"

namespace {

TEST(PrintableTest, ControlCharactersAreShownAsQuestionMarks) {
  EXPECT_EQ(Printable("a\tb\x1B[2J\x7F"), "a?b?[2J?");
  // The C1 controls in UTF-8: U+009B (a control sequence's start) and U+0081.
  EXPECT_EQ(Printable("x\xC2\x9B"
                      "2Jy\xC2\x81"),
            "x?2Jy?");
  // Letters and a no-break space, in UTF-8, stay.
  EXPECT_EQ(Printable("\xC3\xA9t\xC3\xA9\xC2\xA0\xE6\x97\xA5"),
            "\xC3\xA9t\xC3\xA9\xC2\xA0\xE6\x97\xA5");
  EXPECT_EQ(Printable("\xC2"), "\xC2");
}

struct QuoteCase {
  const char* name;
  std::string text;
  const char* shown;  // as `LC_ALL=C.UTF-8 ls --quoting-style=shell-escape` shows it
};

std::ostream& operator<<(std::ostream& out, const QuoteCase& c) {
  return out << c.name;
}

class QuotedNameTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedNameTest, QuotesAsLsShellEscapeDoes) {
  EXPECT_EQ(QuotedName(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, QuotedNameTest,
    ::testing::Values(
        QuoteCase{"Plain", "data.bin", "data.bin"},
        QuoteCase{"PathAndSafePunctuation", "set/a,b:c@d%e+f-g_h]i.vlp",
                  "set/a,b:c@d%e+f-g_h]i.vlp"},
        QuoteCase{"Empty", "", "''"}, QuoteCase{"Space", "My Report.doc", "'My Report.doc'"},
        QuoteCase{"ShellCharacters", "a&b(1);x*y?z", "'a&b(1);x*y?z'"},
        QuoteCase{"Backslash", "C:\\dir\\x", "'C:\\dir\\x'"},
        QuoteCase{"EqualsAndDollar", "a=$b", "'a=$b'"}, QuoteCase{"HashOnlyFirst", "#x", "'#x'"},
        QuoteCase{"HashLater", "x#", "x#"}, QuoteCase{"TildeFirst", "~x", "'~x'"},
        QuoteCase{"BraceAlone", "{", "'{'"}, QuoteCase{"BraceInAName", "a{", "a{"},
        // A single quote: double quotes when nothing else needs them, else '\''.
        QuoteCase{"SingleQuote", "don't", "\"don't\""},
        QuoteCase{"SingleQuoteAndSpace", "it's x", "\"it's x\""},
        QuoteCase{"SingleQuoteAndDollar", "it's $x", "'it'\\''s $x'"},
        QuoteCase{"SingleAndDoubleQuote", "a'b\"c", "'a'\\''b\"c'"},
        QuoteCase{"DoubleQuote", "a\"b", "'a\"b'"},
        // Control characters and bytes that are no UTF-8, between $'...'.
        QuoteCase{"LineEnd", "a\nb", "'a'$'\\n''b'"},
        QuoteCase{"Tab", "tab\there", "'tab'$'\\t''here'"},
        QuoteCase{"ControlAlone", "\x01", "''$'\\001'"},
        QuoteCase{"ControlsInARow", "\x01\x02z", "''$'\\001\\002''z'"},
        QuoteCase{"Delete",
                  "a\x7F"
                  "b",
                  "'a'$'\\177''b'"},
        QuoteCase{"ControlThenQuote", "\x01'x", "''$'\\001'\\''x'"},
        QuoteCase{"NotUtf8", "caf\xE9", "'caf'$'\\351'"},
        QuoteCase{"C1Control", "\xC2\x9B", "''$'\\302\\233'"},
        QuoteCase{"Utf8Letters", "caf\xC3\xA9 \xE6\x97\xA5", "'caf\xC3\xA9 \xE6\x97\xA5'"},
        QuoteCase{"Utf8Plain", "\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailureLineTest, LowerCaseStartQuotedNamesAndTheReason) {
  JobFailure failure = Failure("Write error", "\\tmp\\my set\\repo0001.vlp");
  failure.reason = "No space left on device";
  EXPECT_EQ(FailureLine(failure),
            "write error: '/tmp/my set/repo0001.vlp': No space left on device");

  // The subject is quoted where `what` names it; several files follow one another.
  JobFailure damaged;
  damaged.subject = "it's0002.vlp";
  damaged.what = "Segment it's0002.vlp is damaged";
  EXPECT_EQ(FailureLine(damaged), "segment \"it's0002.vlp\" is damaged");
  JobFailure several;
  several.what = "2 segments are damaged";
  several.files = {"a b0002.vlp", "abcd0003.vlp"};
  EXPECT_EQ(FailureLine(several), "2 segments are damaged: 'a b0002.vlp', abcd0003.vlp");
  EXPECT_EQ(FailureLine(Failure("Job cancelled")), "job cancelled");
}

}  // namespace
