// Sets that are not whole although every segment is there: the state a split of an earlier
// version left when it was ended while it wrote a segment (the segment stayed short), or a
// segment copied incompletely. The join must not end such a set as finished with a file of the
// wrong size: every payload but the last must have the first one's size, and the header's size
// field (the low 16 bits of the file's size) shows what else differs.
#include <unistd.h>

#include <ostream>

#include "tests/faults/JobFixture.h"
#include "ui/JobState.h"

namespace {

constexpr char kSizeNotice[] = "Segments do not add up to the file's size";

struct CutCase {
  const char* name;
  const char* segment;  // in the set folder
  off_t size;           // what is left of it
};

std::ostream& operator<<(std::ostream& out, const CutCase& c) {
  return out << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<CutCase>& info) {
  return info.param.name;
}

class CutSetTest : public JobFixture, public ::testing::WithParamInterface<CutCase> {
 protected:
  void ExpectRefused();
};

// A cut last segment is named by the checksum file; any other cut shows first as a payload of
// another size than the first one's. A set without its checksum file (made by an earlier
// version) is refused by the sizes alone.
void CutSetTest::ExpectRefused() {
  Prepare(TestJob::Join);
  ASSERT_EQ(truncate(Path(std::string("set/") + GetParam().segment).c_str(), GetParam().size), 0);
  const bool last = std::string(GetParam().segment) == "data0004.vlp";
  const std::string damaged = std::string("Segment ") + GetParam().segment + " is damaged";
  for (bool checksums : {true, false}) {
    SCOPED_TRACE(checksums ? "with the checksum file" : "without the checksum file");
    const std::string notice = checksums && last ? damaged : kSizeNotice;
    if (!checksums) {
      ASSERT_EQ(unlink(Path("set/data.sha256").c_str()), 0);
    }
    Prepare(TestJob::Join);  // the set stays as it is
    const FolderImage set = Inputs(TestJob::Join);
    const JobResult result = Run();
    EXPECT_EQ(result.outcome, JobOutcome::Stopped);
    EXPECT_EQ(host.notices, std::vector<std::string>{notice});
    EXPECT_LT(run->progressPercent, 100u);
    EXPECT_EQ(Difference(ImageOf(Path("restored")), {{"data.bin", older}}), "");
    EXPECT_EQ(Difference(Inputs(TestJob::Join), set), "");
    EXPECT_TRUE(ListFiles("tmp").empty());
  }
}

TEST_P(CutSetTest, IsRefusedAndHarmsNothing) {
  ExpectRefused();
}

// Sizes in the fixture's set: data0001.vlp 639 + 300, data0002.vlp to data0004.vlp 8 + 300,
// 8 + 300 and 8 + 100.
INSTANTIATE_TEST_SUITE_P(Faults, CutSetTest,
                         ::testing::Values(CutCase{"LastSegmentEndedEarly", "data0004.vlp", 8 + 37},
                                           CutCase{"LastSegmentOneByteShort", "data0004.vlp",
                                                   8 + 99},
                                           CutCase{"MiddleSegmentCut", "data0002.vlp", 8 + 1},
                                           CutCase{"FirstSegmentCut", "data0001.vlp", 639 + 200}),
                         CaseName);

// Payloads larger than 65,536 bytes, so that a segment can lose or gain exactly that many, which
// the header's size field cannot see.
class GapSetTest : public CutSetTest {
 protected:
  GapSetTest() {
    source = PatternBytes(3 * 70000 + 200, 7);
    segmentBytes = 70000;
  }
};

TEST_P(GapSetTest, IsRefusedAndHarmsNothing) {
  ExpectRefused();
}

// data0001.vlp 639 + 70,000, data0002.vlp and data0003.vlp 8 + 70,000, data0004.vlp 8 + 200.
INSTANTIATE_TEST_SUITE_P(
    Faults, GapSetTest,
    ::testing::Values(CutCase{"MiddleSegmentShortBy65536", "data0002.vlp", 8 + 70000 - 65536},
                      CutCase{"MiddleSegmentLongerBy65536", "data0003.vlp", 8 + 70000 + 65536},
                      CutCase{"FirstSegmentShortBy65536", "data0001.vlp", 639 + 70000 - 65536}),
    CaseName);

TEST_F(JobFixture, SegmentWithBytesAddedIsRefusedToo) {
  Prepare(TestJob::Join);
  std::vector<uint8_t> last = ReadBytes("set/data0004.vlp");
  last.push_back(0);
  WriteBytes("set/data0004.vlp", last);
  EXPECT_EQ(Run().outcome, JobOutcome::Stopped);
  EXPECT_EQ(ReadBytes("restored/data.bin"), older);
}

}  // namespace
