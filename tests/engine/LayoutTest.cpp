// The pure layout functions: what a size entry asks for, the smallest size that a set can
// hold, and what the split refuses to write. How the windows' handlers drive them is in
// tests/ui/SizingFieldsTest.cpp.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/SetLimits.h"
#include "engine/Sizing.h"

namespace {

// What a size entry asks for, before the handlers lower a count above 9999, and the smallest
// entry that a set can hold, which the command-line tool offers when it refuses one.
struct SizeEntryCase {
  const char* name;
  SourceSize sourceSize;
  uint32_t kilobytes;
  uint64_t segments;         // SegmentsOfSizeEntry
  uint32_t smallestFitting;  // SmallestFittingKilobytes
};

std::ostream& operator<<(std::ostream& out, const SizeEntryCase& c) {
  return out << c.name;
}

class SizeEntryTest : public ::testing::TestWithParam<SizeEntryCase> {};

TEST_P(SizeEntryTest, CountsTheSegmentsAndTheSmallestSizeThatFits) {
  const SizeEntryCase& c = GetParam();
  EXPECT_EQ(SegmentsOfSizeEntry(c.sourceSize, c.kilobytes), c.segments);
  const uint32_t smallest = SmallestFittingKilobytes(c.sourceSize);
  EXPECT_EQ(smallest, c.smallestFitting);
  EXPECT_LE(SegmentsOfSizeEntry(c.sourceSize, smallest), kMaxSegmentCount);
  if (smallest > 1) {
    EXPECT_GT(SegmentsOfSizeEntry(c.sourceSize, smallest - 1), kMaxSegmentCount);
  }
  EXPECT_LE(smallest, kMaxSegmentKilobytes);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SizeEntryTest,
    ::testing::Values(SizeEntryCase{"OneByte", 1, 1, 1, 1},
                      SizeEntryCase{"LastSegmentShort", 20971520, 3, 6827, 3},
                      SizeEntryCase{"TwiceTheMostASetHolds", 20971520, 1, 20480, 3},
                      SizeEntryCase{"ExactlyTheMostASetHolds", 9999 * 1024, 1, 9999, 1},
                      SizeEntryCase{"OneByteMore", 9999 * 1024 + 1, 1, 10000, 2},
                      SizeEntryCase{"FloppyOver13GB", 15032385536u, 1400, 10486, 1469},
                      // Far above what a layout's 32-bit count holds.
                      SizeEntryCase{"LargestSourceIn1KB", kLargestSource, 1, 39058593750u,
                                    kMaxSegmentKilobytes},
                      // The DVD preset is above the largest segment, which it is lowered to.
                      SizeEntryCase{"EntryAboveTheLargestSegment", kLargestSource, 4928000, 9999,
                                    kMaxSegmentKilobytes}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProblemCase {
  const char* name;
  SourceSize sourceSize;
  uint32_t segmentCount;
  uint32_t segmentSize;
  uint32_t lastSegmentSize;
  const char* problem;
};

std::ostream& operator<<(std::ostream& out, const ProblemCase& c) {
  return out << c.name;
}

class LayoutProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(LayoutProblemTest, NamesWhatTheSplitCannotWrite) {
  const ProblemCase& c = GetParam();
  const SegmentLayout layout{c.segmentSize, c.segmentCount, c.lastSegmentSize};
  EXPECT_STREQ(LayoutProblem(c.sourceSize, layout), c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutProblemTest,
    ::testing::Values(
        ProblemCase{"EqualSegments", 1000, 4, 250, 0, nullptr},
        ProblemCase{"ShortLastSegment", 1000, 3, 400, 200, nullptr},
        ProblemCase{"LongLastSegment", 1000001, 2, 500000, 500001, nullptr},
        ProblemCase{"SingleSegmentLargerThanSource", 1000, 1, 921600, 1000, nullptr},
        ProblemCase{"NoSegments", 1000, 0, 250, 0, "No segments to write"},
        ProblemCase{"TooManySegments", 10000, 10000, 1, 0, "More than 9999 segments"},
        ProblemCase{"EmptySegments", 1000, 4, 0, 0, "Segment size is 0"},
        ProblemCase{"ShortOfSource", 1000, 3, 300, 0, "Layout does not match the source size"},
        ProblemCase{"TotalWrapping32Bits", 0, 2, 2147483648u, 0,
                    "Layout does not match the source size"},
        ProblemCase{"SegmentAboveLargest", 8589934590u, 2, 4294967295u, 0,
                    "Segment larger than 4,000,000,000 bytes"},
        ProblemCase{"LastSegmentAboveLargest", 8000000001u, 2, 4000000000u, 4000000001u,
                    "Segment larger than 4,000,000,000 bytes"},
        ProblemCase{"LargestSource", kLargestSource, 9999, 4000000000u, 0, nullptr},
        ProblemCase{"SourceAboveLargest", kLargestSource + 1, 9999, 4000000000u, 1,
                    "Source too large: a set holds at most 9999 segments of 4,000,000,000 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
