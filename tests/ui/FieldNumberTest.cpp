/*
 * Checks how a field's text becomes an unsigned 32-bit number and back, with a MemoryView in place
 * of a real window. The table covers reading; two plain tests cover a control that the view lacks
 * and the writing of numbers.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "resources/resource.h"
#include "tests/support/MemoryView.h"
#include "ui/SizingFields.h"

namespace {

struct FieldNumberCase {
  const char* name;
  const char* text;
  uint32_t number;
};

// Makes a failing case print its name and text instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const FieldNumberCase& c) {
  return out << c.name << " \"" << c.text << "\"";
}

class FieldNumberTest : public ::testing::TestWithParam<FieldNumberCase> {};

TEST_P(FieldNumberTest, ReadsTheLeadingDecimalNumber) {
  MemoryView view;
  view.Add(IDC_SIZE_FIELD, GetParam().text);
  EXPECT_EQ(ReadFieldNumber(view, IDC_SIZE_FIELD), GetParam().number);
}

// A value above 4294967295 reads 0. The 24-digit case is needed beside 4294967296, which would
// come out as 0 even if the sum merely wrapped at 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Texts, FieldNumberTest,
    ::testing::Values(FieldNumberCase{"Empty", "", 0}, FieldNumberCase{"Plain", "900", 900},
                      FieldNumberCase{"LeadingZeros", "007", 7},
                      FieldNumberCase{"LeadingBlanks", "  \t12", 12},
                      FieldNumberCase{"StopsAtNonDigit", "12abc", 12},
                      FieldNumberCase{"StopsAtInnerBlank", "1 2", 1},
                      FieldNumberCase{"NotADigit", "abc", 0}, FieldNumberCase{"Signed", "-5", 0},
                      FieldNumberCase{"Largest", "4294967295", 4294967295u},
                      FieldNumberCase{"OneAboveLargest", "4294967296", 0},
                      FieldNumberCase{"FarAboveLargest", "123456789012345678901234", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldNumberTest, MissingControlReadsZeroAndIsNotWritten) {
  MemoryView view;
  EXPECT_EQ(ReadFieldNumber(view, IDC_COUNT_FIELD), 0u);
  WriteFieldNumber(view, IDC_COUNT_FIELD, 5);
  EXPECT_FALSE(view.Has(IDC_COUNT_FIELD));
}

TEST(FieldNumberTest, WritesPlainDecimal) {
  MemoryView view;
  view.Add(IDC_COUNT_FIELD);
  WriteFieldNumber(view, IDC_COUNT_FIELD, 4294967295u);
  EXPECT_EQ(view.FieldText(IDC_COUNT_FIELD), "4294967295");
  // The second write replaces the whole text, and zero is written as a digit, not as an empty
  // field.
  WriteFieldNumber(view, IDC_COUNT_FIELD, 0);
  EXPECT_EQ(view.FieldText(IDC_COUNT_FIELD), "0");
}

}  // namespace
