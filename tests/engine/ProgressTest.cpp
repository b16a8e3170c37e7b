// The progress bar during a copy: where each segment's span starts, how it fills, and that
// only the end of a job shows 100; and the byte count that a failed read takes back.
#include <sys/stat.h>

#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/CopySegment.h"
#include "engine/JobRun.h"
#include "platform/Faults.h"
#include "tests/engine/EngineTest.h"

namespace {

struct ProgressCase {
  const char* name;
  uint32_t segmentCount;     // copied in the loop (a split counts a separate last one apart)
  uint32_t lastSegmentSize;  // not 0: a separate last segment follows them
  uint32_t segmentShare;     // as the job set it up
  uint32_t segmentIndex;
  uint32_t done;
  uint32_t payloadSize;
  uint32_t expected;
};

std::ostream& operator<<(std::ostream& out, const ProgressCase& c) {
  return out << c.name;
}

class SegmentProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(SegmentProgressTest, MatchesTheWorkedExamples) {
  const ProgressCase& c = GetParam();
  JobRun run;
  run.StartSegments(c.segmentCount, c.lastSegmentSize != 0);
  run.segmentShare = c.segmentShare;
  run.segmentIndex = c.segmentIndex;
  EXPECT_EQ(SegmentProgress(run, c.done, c.payloadSize), c.expected);
}

// A split into four with a separate last segment: total 4, share 25, spans 0-24 ... 75-99.
// A join of four: share 20, bases 0, 25, 50, 75, spans 0-19 ... 75-94.
INSTANTIATE_TEST_SUITE_P(
    Examples, SegmentProgressTest,
    ::testing::Values(ProgressCase{"SplitFirstStart", 3, 7, 25, 1, 0, 1000, 0},
                      ProgressCase{"SplitFirstEnd", 3, 7, 25, 1, 999, 1000, 24},
                      ProgressCase{"SplitSecondStart", 3, 7, 25, 2, 0, 1000, 25},
                      ProgressCase{"SplitThirdMiddle", 3, 7, 25, 3, 500, 1000, 62},
                      ProgressCase{"SplitLastStart", 3, 7, 25, 4, 0, 7, 75},
                      ProgressCase{"SplitLastEnd", 3, 7, 25, 4, 6, 7, 96},
                      ProgressCase{"JoinFirstEnd", 4, 0, 20, 1, 999, 1000, 19},
                      ProgressCase{"JoinSecondStart", 4, 0, 20, 2, 0, 1000, 25},
                      ProgressCase{"JoinLastEnd", 4, 0, 20, 4, 999, 1000, 94},
                      // done × 100 needs 64 bits here; in 32 bits it would wrap to a small value.
                      ProgressCase{"HugePayload", 1, 0, 50, 1, 3999999999u, 4000000000u, 49},
                      ProgressCase{"OneSegmentNeverShows100", 1, 0, 50, 1, 99, 100, 49},
                      ProgressCase{"ManySegmentsCapAt99", 9999, 0, 0, 9999, 0, 1, 99}),
    [](const auto& info) { return std::string(info.param.name); });

// Records the bar as the job publishes it: the job asks whether to stop right after it has
// published the progress of the block it is about to copy.
class ProgressRecorder : public FakeJobHost {
 public:
  bool StopRequested() override {
    std::pair<uint32_t, uint32_t>& span =
        spans.emplace(run->segmentIndex, std::make_pair(run->progressPercent.load(), 0u))
            .first->second;
    span.second = run->progressPercent;
    rising = rising && run->progressPercent >= last;
    last = run->progressPercent;
    return false;
  }
  // The first and the last value shown during each segment, by its number.
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> spans;
  uint32_t last = 0;
  bool rising = true;
};

class JobProgressTest : public EngineTest {
 protected:
  // Runs the job that the options describe in blocks of one byte, so that every value of each
  // span is shown, and checks that the bar ran through `spans` and ended at 100.
  void ExpectSpans(const std::map<uint32_t, std::pair<uint32_t, uint32_t>>& spans) {
    ProgressRecorder recorder;
    transferBlockSize = 1;
    ASSERT_EQ(PerformJob(options, *run, recorder).outcome, JobOutcome::Finished);
    EXPECT_EQ(recorder.spans, spans);
    EXPECT_TRUE(recorder.rising);
    EXPECT_EQ(run->progressPercent, 100u);
  }
};

// The worked examples of a whole job: a split into three segments of 100 bytes and a last one
// of 50, and a join of four segments of 100 bytes.
TEST_F(JobProgressTest, SpansOfTheWorkedExamples) {
  PrepareSplit("split.bin", PatternBytes(350), true, 100, "split");
  ASSERT_EQ(options.layout.segmentCount, 4u);
  ASSERT_EQ(options.layout.lastSegmentSize, 50u);
  ExpectSpans({{1, {0, 24}}, {2, {25, 49}}, {3, {50, 74}}, {4, {75, 99}}});

  PrepareSplit("join.bin", PatternBytes(400, 2), true, 100, "set");
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  PrepareJoin("set/join0001.vlp", "joined");
  ASSERT_EQ(options.header.segmentCount, 4u);
  ASSERT_EQ(options.layout.lastSegmentSize, 0u);
  ASSERT_EQ(mkdir(Path("joined").c_str(), 0755), 0);
  ExpectSpans({{1, {0, 19}}, {2, {25, 44}}, {3, {50, 69}}, {4, {75, 94}}});
  EXPECT_EQ(ReadBytes("joined/join.bin"), PatternBytes(400, 2));
}

class CopyProgressTest : public EngineTest {};

// Progress is published before each block: after a copy of 10 bytes in blocks of 3, the last
// value shown is that of the 9 bytes copied before the last block.
TEST_F(CopyProgressTest, PublishedBeforeEachBlock) {
  WriteBytes("from", PatternBytes(10));
  platform::File from = platform::File::Open(ProgramPath("from"), platform::OpenOptions());
  platform::OpenOptions creating;
  creating.access = platform::Access::Write;
  creating.disposition = platform::Disposition::CreateAlways;
  platform::File to = platform::File::Open(ProgramPath("to"), creating);
  transferBlockSize = 3;
  ASSERT_TRUE(AllocateTransferBuffer(*run, nullptr));
  run->StartSegments(1, false);  // one segment spans 50 points
  run->segmentIndex = 1;

  JobFailure failure;
  ASSERT_EQ(CopySegment(host, *run, CopyDirection::Split, 10, {&from, "from", 0}, {&to, "to", 0},
                        nullptr, &failure),
            CopyOutcome::Copied);
  EXPECT_EQ(run->progressPercent, 45u);  // (50 × 90) / 100
  EXPECT_EQ(run->bytesDone, 10u);
  to.Close();
  EXPECT_EQ(ReadBytes("to"), PatternBytes(10));
}

// A read that fails takes back the bytes of the blocks before it, which the join copies again,
// and only those: the count stays that of the segments before.
TEST_F(CopyProgressTest, FailedReadTakesBackItsBytes) {
  WriteBytes("from", PatternBytes(10));
  platform::File from = platform::File::Open(ProgramPath("from"), platform::OpenOptions());
  platform::OpenOptions creating;
  creating.access = platform::Access::Write;
  creating.disposition = platform::Disposition::CreateAlways;
  platform::File to = platform::File::Open(ProgramPath("to"), creating);
  transferBlockSize = 3;
  ASSERT_TRUE(AllocateTransferBuffer(*run, nullptr));
  run->StartSegments(2, false);
  run->segmentIndex = 2;
  run->bytesDone = 1000;
  platform::Faults().failReadAfter = 6;  // the third block's read fails

  JobFailure failure;
  EXPECT_EQ(CopySegment(host, *run, CopyDirection::Join, 10, {&from, "from", 0}, {&to, "to", 0},
                        nullptr, &failure),
            CopyOutcome::ReadFailed);
  EXPECT_EQ(run->bytesDone, 1000u);
}

}  // namespace

// Wherever a block is read from and written to, its place in the buffer keeps both copies clear
// of 4 KiB aliasing: the buffer is not 0 to 63 bytes past the source page offset, and the
// destination is not 0 to 63 bytes past the buffer.
TEST(BlockPlaceTest, ClearsBothCopiesOfAliasingAtEveryOffset) {
  for (uint64_t read = 0; read < 4096; ++read) {
    for (uint64_t write = 0; write < 4096; write += 3) {
      for (uint64_t pages : {uint64_t{0}, uint64_t{1} << 32}) {
        uint32_t place = BlockPlace(read + pages, write + 7 * pages);
        ASSERT_LT(place, kBlockPlacement);
        ASSERT_GE((place + 4096 - read % 4096) % 4096, 64u) << read << " " << write;
        ASSERT_GE((write + 4096 - place) % 4096, 64u) << read << " " << write;
      }
    }
  }
}
