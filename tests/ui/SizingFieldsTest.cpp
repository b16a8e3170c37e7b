// The sizing handlers driven as the windows drive them (a field write notifies the window's
// logic, which runs the field's handler while `sourceReady` is set), against the pure layout
// functions, which must leave the same layout as the handlers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Sizing.h"
#include "resources/resource.h"
#include "tests/support/MemoryView.h"
#include "ui/JobState.h"
#include "ui/SizingFields.h"

namespace {

// The size and count fields' handlers, wired as in the main window and the wizard.
class SizingLogic : public WindowLogic {
 public:
  // Every notification comes through here, including those raised by a handler's own field writes,
  // so one typed entry can pass through several times before it settles.
  void OnCommand(View& view, int control) override {
    // Recorded before the handler runs, because the handler may write the field again. The list
    // then keeps the texts in the order in which they were notified.
    if (control == IDC_COUNT_FIELD) countTexts.push_back(view.FieldText(control));
    ApplyFieldEntry(view, control);
  }
  std::vector<std::string> countTexts;  // every text the count field was notified with
};

// A sizing window as the main window opens it, with a source of `sourceSize` bytes inspected.
class SizingWindow {
 public:
  // `job` is shared by all the tests, so it is reset before the opening layout is put in. That
  // layout is not derived from `sourceSize`: 921600 bytes are the 900 KB of the size field, and
  // the count of 2 stands for any source until the first entry works it out.
  explicit SizingWindow(SourceSize sourceSize) : view(&logic) {
    ResetJobState();
    job.segmentCount = 2;
    job.segmentSize = 921600;
    job.sourceSize = sourceSize;
    view.Add(IDC_SIZE_FIELD, "900").Add(IDC_COUNT_FIELD, "2");
    // Set last, once layout and fields agree, because the handlers act only while it is set.
    job.sourceReady = 1;
  }
  // Must stay above `view`, which holds its address: members are built in this order and destroyed
  // in reverse, so the logic outlives the view.
  SizingLogic logic;
  MemoryView view;
};

// The first three enter a value. `SizeFocus` enters nothing: it notifies the size field with the
// text it already shows.
enum class Entry { Size, Count, Preset, SizeFocus };
struct Step {
  Entry entry;
  // Kilobytes for `Size`, a number of segments for `Count`, an index into the preset table for
  // `Preset`; not used for `SizeFocus`.
  uint32_t value;
};

struct LayoutCase {
  const char* name;
  SourceSize sourceSize;
  // Applied in order to one window, so a later step starts from the layout that the earlier ones
  // left.
  std::vector<Step> steps;
  uint32_t segmentSize;
  uint32_t segmentCount;
  // After a count entry, 0 means that no segment differs from the others: 1200 bytes in 4 segments
  // give 300, 4 and 0. A size entry stores the full size instead: 1843200 bytes at 900 KB give
  // 921600 here.
  uint32_t lastSegmentSize;
  // Whole kilobytes, so the field can show less than `segmentSize` holds. A count of 1 on 5000000
  // bytes shows "4882" although 4882 * 1024 is only 4999168, and segments of 300 bytes show "0"
  // while the layout is still valid.
  const char* sizeField;
  const char* countField;
  const char* problem;  // JobLayoutProblem() afterwards; nullptr: the split can write it
};

// gtest prints the parameter of a failing case through this operator.
std::ostream& operator<<(std::ostream& out, const LayoutCase& c) {
  return out << c.name << " (source " << c.sourceSize << ")";
}

void Apply(SizingWindow& window, const Step& step) {
  switch (step.entry) {
    case Entry::Size:
      window.view.Type(IDC_SIZE_FIELD, std::to_string(step.value));
      break;
    case Entry::Count:
      window.view.Type(IDC_COUNT_FIELD, std::to_string(step.value));
      break;
    case Entry::Preset:
      // Called directly, since this window has only the two fields and no preset list to choose
      // from.
      ApplyPreset(window.view, step.value);
      break;
    case Entry::SizeFocus:
      // The handler reads the rounded text back, which can change the layout. 10000000 bytes in 3
      // segments show "3255"; read back, that is 3333120 bytes, which needs a fourth segment for
      // the remaining 640.
      window.view.Focus(IDC_SIZE_FIELD);
      break;
  }
}

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, DerivesLayoutAndFields) {
  const LayoutCase& c = GetParam();
  // A new window for each case resets the shared `job`, so no case sees the layout of the one
  // before.
  SizingWindow window(c.sourceSize);
  for (const Step& step : c.steps) Apply(window, step);

  EXPECT_EQ(job.segmentSize, c.segmentSize);
  EXPECT_EQ(job.segmentCount, c.segmentCount);
  EXPECT_EQ(job.lastSegmentSize, c.lastSegmentSize);
  EXPECT_EQ(window.view.FieldText(IDC_SIZE_FIELD), c.sizeField);
  EXPECT_EQ(window.view.FieldText(IDC_COUNT_FIELD), c.countField);
  // Whatever the entries did, the guard must end up set, or the next entry would be ignored.
  EXPECT_EQ(job.sourceReady, 1u);
  const char* problem = JobLayoutProblem();
  // EXPECT_STREQ takes null pointers: a null `problem` matches only a null result, so a case
  // without a problem fails on any message.
  EXPECT_STREQ(problem, c.problem);

  // The pure functions, entry after entry from the layout the window opens with, agree.
  SegmentLayout layout{921600, 2, 0};
  for (const Step& step : c.steps) {
    // The pure functions know no focus, so the notification is replayed as a size entry of the
    // kilobytes the field would show. The integer division drops the same fraction as the field:
    // 3333333 / 1024 gives 3255.
    if (step.entry == Entry::SizeFocus) {
      layout = LayoutOfEntry(c.sourceSize, {LayoutEntry::Size, layout.segmentSize / 1024}, layout);
    } else {
      const LayoutEntry::Kind kind = step.entry == Entry::Size    ? LayoutEntry::Size
                                     : step.entry == Entry::Count ? LayoutEntry::Count
                                                                  : LayoutEntry::Preset;
      // The previous layout goes in because an entry of zero keeps parts of it: size 0 after 900
      // KB on 1000000 bytes keeps the count of 2 and the last segment of 78400.
      layout = LayoutOfEntry(c.sourceSize, {kind, step.value}, layout);
    }
  }
  EXPECT_EQ(layout, JobLayout());
}

// A size entry rounds the count up: 1000000 bytes at 921600 need 2 segments, the last holding
// 78400. A count entry divides by one less than the count and leaves the remainder to the last
// segment: 10000001 bytes in 3 give 5000000 and 1. Where that leaves no remainder, as with 1200
// bytes in 4, the source is split into equal parts of 300. The size 4194305 KB is 4294968320
// bytes, which would wrap to 1024 in 32 bits; it must end at the 4000000000 limit instead.
INSTANTIATE_TEST_SUITE_P(
    Entries, LayoutTest,
    ::testing::Values(
        LayoutCase{"SizeWithShortLastSegment",
                   1000000,
                   {{Entry::Size, 900}},
                   921600,
                   2,
                   78400,
                   "900",
                   "2",
                   nullptr},
        LayoutCase{"SizeDividingSourceKeepsFullLastSegment",
                   1843200,
                   {{Entry::Size, 900}},
                   921600,
                   2,
                   921600,
                   "900",
                   "2",
                   nullptr},
        LayoutCase{"TinySizeIsCappedAt9999Segments",
                   100000000,
                   {{Entry::Size, 1}},
                   10002,
                   9999,
                   4,
                   "9",
                   "9999",
                   nullptr},
        LayoutCase{"SizeAboveMaximumIsLowered",
                   4100000000u,
                   {{Entry::Size, 5000000}},
                   4000000000u,
                   2,
                   100000000,
                   "3906250",
                   "2",
                   nullptr},
        LayoutCase{"SizeWhoseBytesWrap32BitsSaturates",
                   4100000000u,
                   {{Entry::Size, 4194305}},
                   4000000000u,
                   2,
                   100000000,
                   "3906250",
                   "2",
                   nullptr},
        LayoutCase{"SizeZeroKeepsCountAndLast",
                   1000000,
                   {{Entry::Size, 900}, {Entry::Size, 0}},
                   0,
                   2,
                   78400,
                   "0",
                   "2",
                   "Segment size is 0"},
        LayoutCase{"SizeOnEmptySource",
                   0,
                   {{Entry::Size, 900}},
                   921600,
                   0,
                   0,
                   "900",
                   "0",
                   "No segments to write"},
        LayoutCase{"CountOneHoldsWholeSource",
                   5000000,
                   {{Entry::Count, 1}},
                   5000000,
                   1,
                   0,
                   "4882",
                   "1",
                   nullptr},
        LayoutCase{"CountTwoLastCarriesLeftover",
                   1000001,
                   {{Entry::Count, 2}},
                   500000,
                   2,
                   500001,
                   "488",
                   "2",
                   nullptr},
        LayoutCase{"CountThreeLastHoldsRemainder",
                   10000001,
                   {{Entry::Count, 3}},
                   5000000,
                   3,
                   1,
                   "4882",
                   "3",
                   nullptr},
        LayoutCase{
            "CountFourDividesEvenly", 1200, {{Entry::Count, 4}}, 300, 4, 0, "0", "4", nullptr},
        LayoutCase{"CountZeroKeepsSizeAndLast",
                   1000000,
                   {{Entry::Size, 900}, {Entry::Count, 0}},
                   921600,
                   0,
                   78400,
                   "900",
                   "0",
                   "No segments to write"},
        LayoutCase{"CountAbove9999IsLowered",
                   100000000,
                   {{Entry::Count, 12000}},
                   10002,
                   9999,
                   4,
                   "9",
                   "9999",
                   nullptr},
        LayoutCase{"CountAboveSourceBytes",
                   5,
                   {{Entry::Count, 10}},
                   0,
                   10,
                   5,
                   "0",
                   "10",
                   "Segment size is 0"},
        LayoutCase{"SizeNotificationAfterCountRederives",
                   10000000,
                   {{Entry::Count, 3}, {Entry::SizeFocus, 0}},
                   3333120,
                   4,
                   640,
                   "3255",
                   "4",
                   nullptr},
        LayoutCase{"PresetThatFits",
                   3000000,
                   {{Entry::Preset, 1}},
                   1433600,
                   3,
                   132800,
                   "1400",
                   "3",
                   nullptr},
        LayoutCase{"PresetLargerThanSource",
                   500000,
                   {{Entry::Preset, 0}},
                   500736,
                   1,
                   500000,
                   "489",
                   "1",
                   nullptr},
        LayoutCase{"DvdPresetOnLargeSource",
                   2000000000,
                   {{Entry::Preset, 8}},
                   2000000000,
                   1,
                   2000000000,
                   "1953125",
                   "1",
                   nullptr},
        LayoutCase{"DvdPresetOnLargestSource",
                   4294967295u,
                   {{Entry::Preset, 8}},
                   4000000000u,
                   2,
                   294967295,
                   "3906250",
                   "2",
                   nullptr},
        // Sources of 4 GiB and more: no segment above 4,000,000,000 bytes, no more than 9999.
        LayoutCase{"SizeOn4GiB",
                   4294967296u,
                   {{Entry::Size, 900}},
                   921600,
                   4661,
                   311296,
                   "900",
                   "4661",
                   nullptr},
        LayoutCase{"DvdPresetOn10GiB",
                   10737418240u,
                   {{Entry::Preset, 8}},
                   4000000000u,
                   3,
                   2737418240u,
                   "3906250",
                   "3",
                   nullptr},
        LayoutCase{"CountOneOn9GBIsRaised",
                   9000000000u,
                   {{Entry::Count, 1}},
                   3000000000u,
                   3,
                   0,
                   "2929687",
                   "3",
                   nullptr},
        LayoutCase{"CountTwoOn9GBIsRaised",
                   9000000000u,
                   {{Entry::Count, 2}},
                   3000000000u,
                   3,
                   0,
                   "2929687",
                   "3",
                   nullptr},
        LayoutCase{"CountThatFitsOn9GB",
                   9000000000u,
                   {{Entry::Count, 4}},
                   2250000000u,
                   4,
                   0,
                   "2197265",
                   "4",
                   nullptr},
        LayoutCase{"LargestSourceBySize",
                   kLargestSource,
                   {{Entry::Size, 3906250}},
                   4000000000u,
                   9999,
                   4000000000u,
                   "3906250",
                   "9999",
                   nullptr},
        // The count rule would give 9998 segments above the largest size: the fewest segments
        // of the largest size hold the source instead.
        LayoutCase{"LargestSourceByCount",
                   kLargestSource,
                   {{Entry::Count, 5}},
                   4000000000u,
                   9999,
                   4000000000u,
                   "3906250",
                   "9999",
                   nullptr},
        LayoutCase{"LargestSourceByPreset",
                   kLargestSource,
                   {{Entry::Preset, 0}},
                   4000000000u,
                   9999,
                   4000000000u,
                   "3906250",
                   "9999",
                   nullptr},
        LayoutCase{"TinySizeOnLargestSource",
                   kLargestSource,
                   {{Entry::Size, 1}},
                   4000000000u,
                   9999,
                   4000000000u,
                   "3906250",
                   "9999",
                   nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the size field is typed into, so both recorded texts are the handlers' own writes.
// 100000000 / 1024 is 97656.25, rounded up to 97657, which is then lowered to 9999.
TEST(SizingChainTest, CountFieldShowsDerivedCountBeforeTheCap) {
  SizingWindow window(100000000);
  window.view.Type(IDC_SIZE_FIELD, "1");
  // The count that the size handler derived, then the cap, whose notification runs the count
  // handler.
  EXPECT_EQ(window.logic.countTexts, (std::vector<std::string>{"97657", "9999"}));
}

TEST(SizingChainTest, HandlersIgnoreEntriesWhileGuardIsClear) {
  SizingWindow window(1000000);
  job.sourceReady = 0;
  window.view.Type(IDC_SIZE_FIELD, "1");
  // Called without a notification, to show that the handler itself checks the guard. Unguarded,
  // the "2" in the field would split 1000000 bytes into halves of 500000 and change the segment
  // size.
  ApplyCountEntry(window.view);
  EXPECT_EQ(job.segmentSize, 921600u);
  EXPECT_EQ(job.segmentCount, 2u);
  EXPECT_EQ(window.view.FieldText(IDC_COUNT_FIELD), "2");
}

// Unlike typed entries, a preset sets the guard itself and leaves it set. Preset 0 then gives
// 921600 bytes, so 1000000 bytes take 2 segments with 78400 in the last.
TEST(SizingChainTest, PresetRunsSizeHandlerEvenWhenGuardWasClear) {
  SizingWindow window(1000000);
  job.sourceReady = 0;
  ApplyPreset(window.view, 0);
  EXPECT_EQ(job.sourceReady, 1u);
  EXPECT_EQ(job.segmentCount, 2u);
  EXPECT_EQ(job.lastSegmentSize, 78400u);
}

TEST(SizingChainTest, PresetOutsideTableChangesNothing) {
  SizingWindow window(1000000);
  // The cast turns -1 into 4294967295, far beyond the table, so one upper bound covers this index
  // as well as `kPresetCount`, the first one past the end.
  ApplyPreset(window.view, static_cast<uint32_t>(-1));  // an empty list's selection
  ApplyPreset(window.view, kPresetCount);
  EXPECT_EQ(window.view.FieldText(IDC_SIZE_FIELD), "900");
  EXPECT_EQ(window.view.FieldText(IDC_COUNT_FIELD), "2");
  EXPECT_EQ(job.segmentSize, 921600u);
  // No write reached the count field, so the size handler did not run even to derive the same
  // values again.
  EXPECT_EQ(window.logic.countTexts.size(), 0u);
}

TEST(SizingChainTest, SizeEntryCapsCountWithoutCountHandler) {
  // A view whose count field notifies nobody still ends at no more than 9999 segments.
  ResetJobState();
  job.sourceSize = 100000000;
  job.sourceReady = 1;
  // Built without a logic, so field writes run no handler and `ApplySizeEntry` has to be called by
  // hand.
  MemoryView view;
  view.Add(IDC_SIZE_FIELD, "1").Add(IDC_COUNT_FIELD);
  ApplySizeEntry(view);
  // The size entry has to apply the cap and derive the size again by itself: 9998 segments of
  // 10002 bytes hold 99996 * 1000 + 3996 = 99999996 bytes, and the last one takes the other 4.
  EXPECT_EQ(job.segmentCount, 9999u);
  EXPECT_EQ(job.segmentSize, 10002u);
  EXPECT_EQ(job.lastSegmentSize, 4u);
  EXPECT_EQ(view.FieldText(IDC_COUNT_FIELD), "9999");
  EXPECT_EQ(JobLayoutProblem(), nullptr);
}

TEST(PresetTableTest, EveryPresetThatFitsGivesItsOwnSize) {
  // The table's KB column, not its labels, decides.
  const SourceSize largest = 4294967295u;
  for (uint32_t index = 0; index < kPresetCount; ++index) {
    // Names the preset in a failure message, since the loop runs them all in one test.
    SCOPED_TRACE(kSizePresets[index].mainLabel);
    // Opened afresh for each preset, so every one starts from the same layout and not from its
    // predecessor's.
    SizingWindow window(largest);
    ApplyPreset(window.view, index);
    // Widened before multiplying, because from 4194304 KB upwards the product no longer fits 32
    // bits and would wrap to a small number that seems to fit.
    if (uint64_t{kSizePresets[index].kilobytes} * 1024 > largest) {
      // Such a preset is lowered to the largest segment size, 4000000000 bytes, which leaves
      // 294967295 for a second segment.
      EXPECT_EQ(job.segmentCount, 2u);
    } else {
      // The product fits 32 bits in this branch, as it is at most `largest`. A preset between
      // 4000000000 bytes and `largest` would fail here, because its size would be lowered.
      EXPECT_EQ(job.segmentSize, kSizePresets[index].kilobytes * 1024);
      EXPECT_EQ(window.view.FieldText(IDC_SIZE_FIELD),
                std::to_string(kSizePresets[index].kilobytes));
    }
    EXPECT_EQ(JobLayoutProblem(), nullptr);
  }
}

}  // namespace
