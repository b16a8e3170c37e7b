// The slice-size rule, the recovery count and the names and counts of the volumes.
#include <gtest/gtest.h>

#include "par2/Galois.h"
#include "par2/SliceSize.h"
#include "par2/VolumePlan.h"

namespace par2 {
namespace {

uint64_t TotalSlices(const std::vector<uint64_t>& sizes, uint64_t slice) {
  uint64_t total = 0;
  for (uint64_t size : sizes) total += SliceCount(size, slice);
  return total;
}

struct SetShape {
  const char* name;
  std::vector<uint64_t> sizes;
  uint64_t slice;   // expected
  uint64_t slices;  // expected
};

std::ostream& operator<<(std::ostream& out, const SetShape& shape) {
  return out << shape.name;
}

class SliceSizeTest : public ::testing::TestWithParam<SetShape> {};

TEST_P(SliceSizeTest, CutsEachSegmentIntoWholeSlicesWithinPar2sLimit) {
  const SetShape& shape = GetParam();
  const uint64_t slice = ChooseSliceSize(shape.sizes);
  EXPECT_EQ(slice, shape.slice);
  EXPECT_EQ(slice % 4, 0u);
  EXPECT_EQ(TotalSlices(shape.sizes, slice), shape.slices);
  EXPECT_LE(TotalSlices(shape.sizes, slice), kMaxInputSlices);
}

std::vector<uint64_t> Segments(size_t count, uint64_t payload, uint64_t last) {
  // A set with headers: the first segment's header is 639 bytes, the others' magic 8.
  std::vector<uint64_t> sizes(count, 8 + payload);
  sizes.front() = 639 + payload;
  sizes.back() = (count == 1 ? 639 : 8) + last;
  return sizes;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SliceSizeTest,
    ::testing::Values(
        // 100 segments of 10 MiB: 20 slices each, the first one more for its header, the last
        // of 5 MiB 10.
        SetShape{"HundredSegments", Segments(100, 10 << 20, 5 << 20), 524292, 1991},
        // The e-mail preset's 1,166 segments of 921,600 bytes: one whole slice each, the first
        // two.
        SetShape{"EmailPreset", Segments(1166, 921600, 12345), 921608, 1167},
        // The most segments a set has, the largest that makes them: one slice each, the first
        // two.
        SetShape{"NineThousandNineHundredNinetyNine", Segments(9999, 4000000000 - 8, 1000),
                 4000000000, 10000},
        // A file more than twice the others' size is cut into the share of slices itself.
        SetShape{"OneLargeFile", std::vector<uint64_t>{100 << 20, 1 << 20, 1 << 20}, 157444, 680},
        // Raw pieces, all of one size: one whole slice each.
        SetShape{"RawPieces", std::vector<uint64_t>(1500, 921600), 921600, 1500},
        // Two segments of a small file: slices of 4 KiB, the smallest.
        SetShape{"SmallFile", Segments(2, 50000, 30000), 4096, 21},
        // Files smaller than 4 KiB are one slice each.
        SetShape{"TinyFiles", std::vector<uint64_t>{100, 61, 3}, 100, 3},
        SetShape{"EmptyFile", std::vector<uint64_t>{0}, 4, 0}),
    [](const ::testing::TestParamInfo<SetShape>& info) { return std::string(info.param.name); });

TEST(SliceSizeTest, RefusesMoreFilesThanPar2HasSlices) {
  EXPECT_EQ(ChooseSliceSize(std::vector<uint64_t>(kMaxInputSlices + 1, 10)), 0u);
  EXPECT_NE(ChooseSliceSize(std::vector<uint64_t>(kMaxInputSlices, 10)), 0u);
}

TEST(RecoverySliceCountTest, CoversTheShareRoundedUp) {
  EXPECT_EQ(RecoverySliceCount(2000, 10), 200u);
  EXPECT_EQ(RecoverySliceCount(1166, 10), 117u);
  EXPECT_EQ(RecoverySliceCount(9999, 100), 9999u);
  EXPECT_EQ(RecoverySliceCount(3, 1), 1u);
  EXPECT_EQ(RecoverySliceCount(0, 50), 1u);
}

struct VolumeCase {
  uint32_t recovery;
  uint64_t criticalBytes;
  std::vector<std::string> names;  // after the index file
};

TEST(VolumePlanTest, NamesAndCountsFollowPar2cmdline) {
  // The names par2cmdline gives by default for the same counts.
  const VolumeCase cases[] = {
      {9, 100, {"s.vol0+1.par2", "s.vol1+2.par2", "s.vol3+4.par2", "s.vol7+2.par2"}},
      {10, 100, {"s.vol00+1.par2", "s.vol01+2.par2", "s.vol03+4.par2", "s.vol07+3.par2"}},
      {300,
       100,
       {"s.vol000+001.par2", "s.vol001+002.par2", "s.vol003+004.par2", "s.vol007+008.par2",
        "s.vol015+016.par2", "s.vol031+032.par2", "s.vol063+064.par2", "s.vol127+128.par2",
        "s.vol255+045.par2"}},
      // Critical packets of a slice's size: the doubling starts at 4 so that their copies in
      // the volumes cost at most a quarter of the 10 slices of recovery data.
      {10, 1 << 20, {"s.vol00+4.par2", "s.vol04+6.par2"}},
      {10, uint64_t{1} << 40, {"s.vol00+10.par2"}},
  };
  for (const VolumeCase& c : cases) {
    std::vector<RecoveryFile> files = PlanVolumes("s", c.recovery, 1 << 20, c.criticalBytes);
    ASSERT_EQ(files.front().name, "s.par2");
    EXPECT_EQ(files.front().slices, 0u);
    std::vector<std::string> names;
    uint32_t next = 0;
    for (size_t i = 1; i < files.size(); ++i) {
      names.push_back(files[i].name);
      EXPECT_EQ(files[i].firstExponent, next);
      next += files[i].slices;
    }
    EXPECT_EQ(names, c.names) << c.recovery << " slices";
    EXPECT_EQ(next, c.recovery);
  }
  EXPECT_EQ(PlanVolumes("s", 0, 4, 100).size(), 1u);
}

}  // namespace
}  // namespace par2
