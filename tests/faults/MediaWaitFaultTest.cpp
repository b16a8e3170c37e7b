// Faults that the jobs answer with "Media Ready?" rather than a failure: a segment that cannot
// be opened or read, a segment missing until the user puts it in place.
// The user either confirms until the job goes on, or ends the process at a wait; at that moment
// the disk holds the inputs unchanged, no restored file under its own name, and only whole
// segments of a split.
#include <stdio.h>
#include <sys/stat.h>

#include <ostream>

#include "engine/CopySegment.h"
#include "engine/DigestWorker.h"
#include "platform/Faults.h"
#include "tests/faults/JobFixture.h"
#include "ui/JobState.h"

namespace {

using platform::Faults;

struct WaitCase {
  const char* name;
  TestJob kind;
  void (*arm)(const std::string& folder);  // the fault, given the test's POSIX folder
  int confirmations;                       // OKs the user gives before ending the process
  int expectedWaits;                       // media waits the job asks for in all
  bool finishes;
};

std::ostream& operator<<(std::ostream& out, const WaitCase& c) {
  return out << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<WaitCase>& info) {
  return info.param.name;
}

class MediaWaitFaultTest : public JobFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(MediaWaitFaultTest, WaitsThenGoesOnOrEndsWithNothingHalfDone) {
  const WaitCase& c = GetParam();
  Prepare(c.kind);
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  const FolderImage clean = ImageOf(OutputFolder(c.kind));
  if (c.kind == TestJob::Join) WriteBytes("restored/data.bin", older);
  if (c.kind == TestJob::SplitRemovable) {
    for (const auto& file : clean) remove((OutputFolder(c.kind) + "/" + file.first).c_str());
  }

  Prepare(c.kind);
  c.arm(folder());
  const FolderImage inputs = Inputs(c.kind);
  host.confirmations = c.confirmations;
  bool ended = false;
  host.onEnd = [&] {
    ended = true;
    // The disk as the ended process leaves it.
    EXPECT_LT(run->progressPercent, 100u);
    if (c.kind == TestJob::Join) {
      EXPECT_EQ(ReadBytes("restored/data.bin"), older);
      EXPECT_EQ(Difference(ImageOf(Path("set")), inputs), "");
    } else {
      EXPECT_EQ(ReadBytes("data.bin"), source);
      FolderImage left = ImageOf(OutputFolder(c.kind));
      EXPECT_EQ(left.size(), static_cast<size_t>(host.mediaWaits));
      for (const auto& file : left) {
        EXPECT_EQ(Difference({file}, {{file.first, clean.at(file.first)}}), "");
      }
    }
  };
  JobResult result;
  try {
    result = Run();
  } catch (const ProcessEndedAtMediaWait&) {
  }
  platform::ResetFaults();

  EXPECT_EQ(ended, !c.finishes);
  EXPECT_EQ(host.mediaWaits, c.expectedWaits);
  EXPECT_TRUE(host.notices.empty());
  EXPECT_EQ(Difference(Inputs(c.kind), inputs), "");
  if (c.finishes) {
    EXPECT_EQ(result.outcome, JobOutcome::Finished);
    EXPECT_EQ(Difference(ImageOf(OutputFolder(c.kind)), clean), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MediaWaitFaultTest,
    ::testing::Values(WaitCase{"ReadFailsTwice", TestJob::Join,
                               [](const std::string&) {
                                 Faults().failReadAfter = 500;
                                 Faults().failReads = 2;
                               },
                               1000, 2, true},
                      WaitCase{"ReadNeverSucceedsUserEndsAtOnce", TestJob::Join,
                               [](const std::string&) {
                                 Faults().failReadAfter = 500;
                                 Faults().failReads = -1;
                               },
                               0, 1, false},
                      WaitCase{"ReadNeverSucceedsUserEndsAtThirdWait", TestJob::Join,
                               [](const std::string& folder) {
                                 // From the first byte after the checksum file, read first.
                                 struct stat info;
                                 ASSERT_EQ(stat((folder + "/set/data.sha256").c_str(), &info), 0);
                                 Faults().failReadAfter = info.st_size;
                                 Faults().failReads = -1;
                               },
                               2, 3, false},
                      WaitCase{"SegmentCannotBeOpenedTwice", TestJob::Join,
                               [](const std::string&) {
                                 Faults().failOpenMatch = "data0003";
                                 Faults().failOpens = 2;
                               },
                               1000, 2, true},
                      WaitCase{"SegmentNeverOpensUserEnds", TestJob::Join,
                               [](const std::string&) {
                                 Faults().failOpenMatch = "data0002";
                                 Faults().failOpens = -1;
                               },
                               1, 2, false},
                      WaitCase{"ThirdSegmentMissingUserEnds", TestJob::Join,
                               [](const std::string& folder) {
                                 rename((folder + "/set/data0003.vlp").c_str(),
                                        (folder + "/away").c_str());
                               },
                               3, 4, false},
                      WaitCase{"RemovableMediaUserEndsAtFirstChange", TestJob::SplitRemovable,
                               [](const std::string&) {}, 0, 1, false},
                      WaitCase{"RemovableMediaUserEndsAtLastChange", TestJob::SplitRemovable,
                               [](const std::string&) {}, 2, 3, false},
                      WaitCase{"RemovableMediaAllConfirmed", TestJob::SplitRemovable,
                               [](const std::string&) {}, 1000, 3, true}),
    CaseName);

// A missing segment put back while the job waits: the join goes on and the result is whole.
TEST_F(JobFixture, SegmentPutBackDuringTheWaitsIsJoined) {
  Prepare(TestJob::Join);
  const FolderImage set = Inputs(TestJob::Join);
  const std::string away = Path("away"), back = Path("set/data0002.vlp");
  ASSERT_EQ(rename(back.c_str(), away.c_str()), 0);
  host.onWait = [&](int wait) {
    if (wait == 3) {
      ASSERT_EQ(rename(away.c_str(), back.c_str()), 0);
    }
  };
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_EQ(host.mediaWaits, 3);
  EXPECT_EQ(ReadBytes("restored/data.bin"), source);
  EXPECT_EQ(Difference(Inputs(TestJob::Join), set), "");
  EXPECT_TRUE(ListFiles("tmp").empty());
}

// A read that fails at any byte of the join (one failure, then the medium is confirmed): the
// restored file goes back to where the segment began, and the join ends with the clean file
// and the set unchanged.
class ReadFailureSweepTest : public JobFixture, public ::testing::WithParamInterface<TestJob> {};

TEST_P(ReadFailureSweepTest, AnyFailedReadIsOneWaitAndTheFileIsWhole) {
  Prepare(GetParam());
  const CleanRun run = RunCounted(GetParam());
  ASSERT_EQ(run.result.outcome, JobOutcome::Finished);
  const int64_t bytesRead = run.bytesRead;
  const FolderImage& clean = run.output;
  const FolderImage inputs = Inputs(GetParam());
  ASSERT_GT(bytesRead, 0);

  // The checksum file is read first; a read of it that fails stops the join before it writes.
  ASSERT_EQ(inputs.count("data.sha256"), 1u);
  const int64_t checksumReads = ChecksumReads(GetParam());
  for (int64_t n = 0; n < bytesRead; ++n) {
    SCOPED_TRACE("read fails after " + std::to_string(n) + " bytes");
    Prepare(GetParam());
    const FolderImage before = ImageOf(OutputFolder(GetParam()));
    Faults().failReadAfter = n;
    JobResult result = Run();
    platform::ResetFaults();
    if (n >= checksumReads) {
      EXPECT_EQ(result.outcome, JobOutcome::Finished) << result.failure.what;
      EXPECT_EQ(host.mediaWaits, 1);
      EXPECT_EQ(Difference(ImageOf(OutputFolder(GetParam())), clean), "");
    } else {
      EXPECT_EQ(result.outcome, JobOutcome::Stopped);
      EXPECT_EQ(host.notices, std::vector<std::string>{"Cannot read checksum file"});
      EXPECT_EQ(Difference(ImageOf(OutputFolder(GetParam())), before), "");
    }
    EXPECT_EQ(Difference(Inputs(GetParam()), inputs), "");
    if (HasFailure()) break;
  }
}

std::string JoinKindName(const ::testing::TestParamInfo<TestJob>& info) {
  return info.param == TestJob::Join ? "Join" : "JoinEnciphered";
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadFailureSweepTest,
                         ::testing::Values(TestJob::Join, TestJob::JoinEnciphered), JoinKindName);

// The same with a set large enough that the digest threads take over from the caller: a failed
// read then rewinds digests whose blocks may still be queued, lent from the transfer ring. A
// "Finished" join proves every segment's digest and the restored file's matched the checksum file
// after the retry. Failures at points spread over every segment, the first header included.
class ThreadedReadFailureTest : public ReadFailureSweepTest {
 protected:
  ThreadedReadFailureTest() {
    source = PatternBytes(1300000, 11);
    segmentBytes = 400000;
  }
  void SetUp() override {
    ReadFailureSweepTest::SetUp();
    transferBlockSize = 4099;  // odd, and small enough for many blocks in flight per segment
  }
};

TEST_P(ThreadedReadFailureTest, AnyFailedReadIsOneWaitAndTheFileIsWhole) {
  static_assert(400000 > DigestWorker::kInlineBytes, "the segments must reach the threads");
  Prepare(GetParam());
  const CleanRun run = RunCounted(GetParam());
  ASSERT_EQ(run.result.outcome, JobOutcome::Finished) << run.result.failure.what;
  const int64_t checksumReads = ChecksumReads(GetParam());
  for (int64_t n = checksumReads + 1; n < run.bytesRead; n += 99991) {
    SCOPED_TRACE("read fails after " + std::to_string(n) + " bytes");
    Prepare(GetParam());
    Faults().failReadAfter = n;
    JobResult result = Run();
    platform::ResetFaults();
    EXPECT_EQ(result.outcome, JobOutcome::Finished) << result.failure.what;
    EXPECT_EQ(host.mediaWaits, 1);
    EXPECT_EQ(Difference(ImageOf(OutputFolder(GetParam())), run.output), "");
    if (HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, ThreadedReadFailureTest,
                         ::testing::Values(TestJob::Join, TestJob::JoinEnciphered), JoinKindName);

}  // namespace
