// Page 2, "Vlip Method": presets, a typed size or count, and a layout that always fits the file
// that page 1 holds.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/Sizing.h"
#include "resources/resource.h"
#include "tests/ui/WizardFixture.h"
#include "ui/JobState.h"
#include "ui/SizingFields.h"

namespace {

class MethodPageTest : public WizardTest {
 protected:
  // Starts with a source of `size` bytes and goes to page 2.
  void OpenWith(uint64_t size) {
    Start(MakeSparseSource("report.doc", size));
    ASSERT_TRUE(sheet->Next());
    ASSERT_EQ(sheet->current(), kMethodPage);
  }
  MemoryView& method() { return page(kMethodPage); }
  uint64_t LayoutTotal() const {
    // A last size of 0 means that the last segment is full as well. For 10 MiB in segments of
    // 921,600 bytes there are 12 segments: 11 full ones make 10,137,600 bytes and the last holds
    // 348,160. Keeping the count in 64 bits lets the product pass 4 GiB.
    const uint64_t full = job.lastSegmentSize ? job.segmentCount - 1 : job.segmentCount;
    return full * job.segmentSize + job.lastSegmentSize;
  }
};

TEST_F(MethodPageTest, FirstDisplayIsEMailWithBothFieldsDisabled) {
  OpenWith(10 * 1024 * 1024);
  EXPECT_TRUE(method().IsChecked(IDC_WIZ_PRESET_FIRST));
  EXPECT_EQ(method().FieldText(IDC_SIZE_FIELD), "900");
  EXPECT_EQ(method().FieldText(IDC_COUNT_FIELD), "12");
  EXPECT_FALSE(method().IsEnabled(IDC_SIZE_FIELD));
  EXPECT_FALSE(method().IsEnabled(IDC_COUNT_FIELD));
  EXPECT_EQ(job.segmentSize, 921600u);
  EXPECT_EQ(LayoutTotal(), 10u * 1024 * 1024);
}

struct PresetCase {
  const char* name;
  int button;
  const char* sizeField;
  const char* countField;
};

std::ostream& operator<<(std::ostream& out, const PresetCase& preset) {
  return out << preset.name;
}

class PresetButtonTest : public MethodPageTest, public ::testing::WithParamInterface<PresetCase> {};

// Each button applies its own preset: on a 1,000,000,000-byte source only the DVD is larger
// than the file.
TEST_P(PresetButtonTest, AppliesItsPreset) {
  const PresetCase& preset = GetParam();
  OpenWith(1000000000);
  method().Choose(preset.button, 0);
  EXPECT_EQ(method().FieldText(IDC_SIZE_FIELD), preset.sizeField);
  EXPECT_EQ(method().FieldText(IDC_COUNT_FIELD), preset.countField);
  EXPECT_EQ(JobLayoutProblem(), nullptr);
  // The loop covers the whole range of preset ids, so it also catches the first button left
  // checked from the first display.
  for (int button = IDC_WIZ_PRESET_FIRST; button <= IDC_WIZ_PRESET_LAST; ++button) {
    EXPECT_EQ(method().IsChecked(button), button == preset.button) << button;
  }
}

// Sizes are in units of 1024 bytes and counts round up: 900 is 921,600 bytes, which goes into
// 1,000,000,000 a little over 1085 times, so 1086 segments. The DVD preset is cut down to the file
// itself, 976,562.5 units, shown as 976563.
INSTANTIATE_TEST_SUITE_P(Wizard, PresetButtonTest,
                         ::testing::Values(PresetCase{"EMail", 1102, "900", "1086"},
                                           PresetCase{"Floppy", 1103, "1400", "698"},
                                           PresetCase{"SuperFloppy", 1104, "122000", "9"},
                                           PresetCase{"Zip100", 1105, "102000", "10"},
                                           PresetCase{"Zip250", 1106, "255000", "4"},
                                           PresetCase{"Zip750", 1107, "766000", "2"},
                                           PresetCase{"CD74", 1108, "660480", "2"},
                                           PresetCase{"CD80", 1109, "716800", "2"},
                                           PresetCase{"DVD", 1110, "976563", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The floppy's 1400 units are 1,433,600 bytes, more than the file's 512,000, so the size drops to
// the file's own 500 units.
TEST_F(MethodPageTest, APresetLargerThanTheFileGivesOneSegment) {
  OpenWith(512000);
  method().Choose(1103, 0);  // "Floppy (1.3 MB)"
  EXPECT_EQ(method().FieldText(IDC_SIZE_FIELD), "500");
  EXPECT_EQ(method().FieldText(IDC_COUNT_FIELD), "1");
  EXPECT_EQ(job.segmentCount, 1u);
}

// 1000 units are 1,024,000 bytes; nine segments hold 9,216,000 of the 10,000,000, so a tenth takes
// the rest.
TEST_F(MethodPageTest, CustomTakesATypedSize) {
  OpenWith(10000000);
  method().Choose(IDC_WIZ_CUSTOM, 0);
  EXPECT_TRUE(method().IsEnabled(IDC_SIZE_FIELD));
  EXPECT_FALSE(method().IsEnabled(IDC_COUNT_FIELD));
  method().Type(IDC_SIZE_FIELD, "1000");
  EXPECT_EQ(job.segmentSize, 1024000u);
  EXPECT_EQ(method().FieldText(IDC_COUNT_FIELD), "10");
  EXPECT_FALSE(method().IsChecked(IDC_WIZ_PRESET_FIRST));
}

// At 1024 bytes a segment the file would need 97,657 segments. With the count held at 9999, a
// segment must take at least 10,002 bytes to hold the file, so the typed size cannot stand.
TEST_F(MethodPageTest, ASizeForMoreThan9999SegmentsEndsAt9999) {
  OpenWith(100000000);
  method().Choose(IDC_WIZ_CUSTOM, 0);
  method().Type(IDC_SIZE_FIELD, "1");
  EXPECT_EQ(method().FieldText(IDC_COUNT_FIELD), "9999");
  EXPECT_EQ(job.segmentCount, 9999u);
  EXPECT_EQ(JobLayoutProblem(), nullptr);
}

// Three segments come out as two of 5,000,000 bytes and a last one of 1 byte, not as three nearly
// equal ones. The size field shows whole units, 4882 for about 4882.8.
TEST_F(MethodPageTest, DivideByNumberTakesATypedCount) {
  OpenWith(10000001);
  method().Choose(IDC_WIZ_DIVIDE, 0);
  EXPECT_TRUE(method().IsEnabled(IDC_COUNT_FIELD));
  EXPECT_FALSE(method().IsEnabled(IDC_SIZE_FIELD));
  method().Type(IDC_COUNT_FIELD, "3");
  EXPECT_EQ(job.segmentSize, 5000000u);
  EXPECT_EQ(job.lastSegmentSize, 1u);
  EXPECT_EQ(method().FieldText(IDC_SIZE_FIELD), "4882");
}

// Which choice is on page 2 when page 1 gets a new, smaller file.
struct RefitCase {
  const char* name;
  int choice;
  const char* typedControlText;  // typed into the choice's field, or nullptr
};

std::ostream& operator<<(std::ostream& out, const RefitCase& refit) {
  return out << refit.name;
}

class RefitTest : public MethodPageTest, public ::testing::WithParamInterface<RefitCase> {};

// If the old layout were kept, it would still add up to 50,000,000 bytes after the 700,000-byte
// file is chosen. The checked button has to survive the change. A custom size of 100 is 102,400
// bytes, which takes 489 segments for the first file and 7 for the second.
TEST_P(RefitTest, ANewFileOnPageOneGetsALayoutOfItsOwn) {
  const RefitCase& refit = GetParam();
  OpenWith(50000000);
  method().Choose(refit.choice, 0);
  // A preset has no field to type into, so its null text reaches neither call.
  if (refit.choice == IDC_WIZ_CUSTOM) method().Type(IDC_SIZE_FIELD, refit.typedControlText);
  if (refit.choice == IDC_WIZ_DIVIDE) method().Type(IDC_COUNT_FIELD, refit.typedControlText);
  ASSERT_EQ(LayoutTotal(), 50000000u);

  ASSERT_TRUE(sheet->Back());
  ChooseFile(MakeSource("small.doc", 700000));
  ASSERT_TRUE(sheet->Next());
  EXPECT_EQ(LayoutTotal(), 700000u);
  EXPECT_EQ(JobLayoutProblem(), nullptr);
  EXPECT_TRUE(method().IsChecked(refit.choice));
}

INSTANTIATE_TEST_SUITE_P(Wizard, RefitTest,
                         ::testing::Values(RefitCase{"Preset", 1104, nullptr},
                                           RefitCase{"Custom", IDC_WIZ_CUSTOM, "100"},
                                           RefitCase{"Divide", IDC_WIZ_DIVIDE, "4"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MethodPageTest, FinishRefusesALayoutThatCannotBeSplit) {
  OpenWith(10000000);
  method().Choose(IDC_WIZ_CUSTOM, 0);
  method().Type(IDC_SIZE_FIELD, "0");
  // Next lets a size of 0 through; the refusal comes at Finish, which shows the problem on the
  // options page and keeps the wizard open.
  ASSERT_TRUE(sheet->Next());
  ASSERT_TRUE(sheet->Next());
  EXPECT_FALSE(sheet->Finish());
  EXPECT_FALSE(sheet->closed());
  EXPECT_EQ(page(kOptionsPage).messagesShown, std::vector<std::string>{"Segment size is 0"});
  // A successful Finish leaves 100 here, as the wizard's job tests expect, so 0 shows that this
  // one did not go through.
  EXPECT_EQ(job.progressPercent, 0u);

  ASSERT_TRUE(sheet->Back());
  ASSERT_TRUE(sheet->Back());
  // 2000 units are 2,048,000 bytes: four segments hold 8,192,000 and a fifth takes the remaining
  // 1,808,000.
  method().Type(IDC_SIZE_FIELD, "2000");
  ASSERT_TRUE(sheet->Next());
  ASSERT_TRUE(sheet->Next());
  EXPECT_TRUE(sheet->Finish());
  EXPECT_EQ(job.segmentCount, 5u);
}

}  // namespace
