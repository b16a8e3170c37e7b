// What the console shows of texts from a set: control characters as "?", every other
// character as it is.
#include <gtest/gtest.h>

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

}  // namespace
