// The console's progress line: what it shows at each width, and that it is always exactly as
// many columns as it is asked to be, so that a redraw covers the line before it and never wraps.
#include <gtest/gtest.h>

#include <ostream>

#include "cli/ProgressLine.h"

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

struct LineCase {
  const char* name;
  ProgressFigures figures;
  const char* title;
  size_t width;
  const char* line;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) {
  return out << c.figures.percent << "% at width " << c.width;
}

// A terminal's columns: one a UTF-8 character.
size_t Columns(const std::string& text) {
  size_t columns = 0;
  for (unsigned char c : text) columns += (c & 0xC0) != 0x80;
  return columns;
}

class ProgressLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgressLineTest, ShowsWhatFits) {
  const LineCase& c = GetParam();
  std::string line = ProgressLine(c.figures, c.title, c.width);
  EXPECT_EQ(line, c.line);
  EXPECT_EQ(Columns(line), c.width);
}

const ProgressFigures kMidway = {45, 12897485, 27 * kMiB, 2.0};

INSTANTIATE_TEST_SUITE_P(
    Progress, ProgressLineTest,
    ::testing::Values(
        LineCase{"Wide", kMidway, "Vlipping File 3", 79,
                 "Vlipping File 3 [######........]  45%  12.3 MiB/27.0 MiB  6.15 MiB/s  0:02 left"},
        // Short widths cut the title, then lose it, then the rate, the bytes and the time left;
        // the bar stays while it fits beside the percentage, and then the title comes back.
        LineCase{"TitleCut", kMidway, "Vlipping File 3", 70,
                 "Vlipping F [####......]  45%  12.3 MiB/27.0 MiB  6.15 MiB/s  0:02 left"},
        LineCase{"NoRoomForTheTitle", kMidway, "Vlipping File 3", 62,
                 "[#####........]  45%  12.3 MiB/27.0 MiB  6.15 MiB/s  0:02 left"},
        LineCase{"NoRoomForTheRate", kMidway, "Vlipping File 3", 50,
                 "[#####........]  45%  12.3 MiB/27.0 MiB  0:02 left"},
        LineCase{"NoRoomForTheBytes", kMidway, "Vlipping File 3", 30,
                 "[#####.......]  45%  0:02 left"},
        LineCase{"NoRoomForTheBar", kMidway, "Vlipping File 3", 16, "  45%  0:02 left"},
        LineCase{"PercentOnly", kMidway, "Vlipping File 3", 12, "         45%"},
        LineCase{"NarrowerThanThePercent", kMidway, "Vlipping File 3", 3, " 45"},
        // The percentage is that of the bytes, whatever the job's own figure says (a split of
        // 5 GiB into two segments, the second one short), and 100 only once the job is done.
        LineCase{"PercentOfTheBytes",
                 {47, 3801088000, uint64_t{5} << 30, 10.0},
                 "Vlipping File 2",
                 79,
                 "Vlipping File 2 [##########.....]  70%  3.54 GiB/5.00 GiB  362 MiB/s  0:04 left"},
        LineCase{"AllBytesBeforeTheEnd",
                 {94, 27 * kMiB, 27 * kMiB, 2.0},
                 "x",
                 40,
                 "x [###########.]  99%  27.0 MiB/27.0 MiB"},
        // No rate and no time left while the rate still says more about the start than speed.
        LineCase{"JustStarted",
                 {3, 900000, 27 * kMiB, 0.2},
                 "UnVlipping data.bin",
                 60,
                 "UnVlipping data.bin [...............]   3%  879 KiB/27.0 MiB"},
        LineCase{
            "Finished",
            {100, 27 * kMiB, 27 * kMiB, 2.4},
            "Finished",
            80,
            "Finished [########################] 100%  27.0 MiB/27.0 MiB  11.2 MiB/s  in 0:02"},
        // Above 100 counts as 100; without a total only the bytes done are shown.
        LineCase{"NoTotal",
                 {250, 5000, 0, 1.0},
                 "x",
                 60,
                 "x [####################] 100%  4.88 KiB  4.88 KiB/s  in 0:01"},
        // A join's title at 80 columns, and one of UTF-8 characters: cut between characters,
        // counted in columns.
        LineCase{"Hours",
                 {50, uint64_t{3} << 40, uint64_t{6} << 40, 4000},
                 "UnVlipping disk.img",
                 79,
                 "UnVlipping disk.i [#####.....]  50%  3.00 TiB/6.00 TiB  786 MiB/s  1:06:40 left"},
        LineCase{"Utf8Title", kMidway, "UnVlipping \xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9.txt", 75,
                 "UnVlipping \xC3\xA9t\xC3\xA9\xC3\xA9 [####......]  45%  12.3 MiB/27.0 MiB  "
                 "6.15 MiB/s  0:02 left"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(ByteCountTest, KeepsFourDigitsAtMost) {
  EXPECT_EQ(ByteCount(0), "0 B");
  EXPECT_EQ(ByteCount(999), "999 B");
  EXPECT_EQ(ByteCount(1000), "0.98 KiB");
  EXPECT_EQ(ByteCount(10 * kMiB), "10.0 MiB");
  EXPECT_EQ(ByteCount(1073741823), "1.00 GiB");
  EXPECT_EQ(ByteCount(uint64_t{5} << 30), "5.00 GiB");
  EXPECT_EQ(ByteCount(uint64_t{1} << 50), "1024 TiB");  // the largest unit grows
}

}  // namespace
