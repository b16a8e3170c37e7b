// The job's dealings with its surroundings: media changes in a split and a join, the
// description window, time stamps and attributes.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "engine/JobFiles.h"
#include "engine/SegmentFormat.h"
#include "tests/engine/EngineTest.h"

namespace {

class JobFlowTest : public EngineTest {
 protected:
  // A set of `count` segments of 300 bytes from a source named `name`, in "set".
  std::vector<uint8_t> MakeSet(const std::string& name, uint32_t count) {
    std::vector<uint8_t> source = PatternBytes(300 * count, 9);
    PrepareSplit(name, source, true, 300, "set");
    options.layout.lastSegmentSize = 0;  // count segments of 300 bytes exactly
    JobResult result = Run();
    EXPECT_EQ(result.outcome, JobOutcome::Finished) << FailureText(result.failure);
    return source;
  }
};

TEST_F(JobFlowTest, RemovableMediaAsksBeforeEverySegmentButTheFirst) {
  PrepareSplit("data.bin", PatternBytes(1000), true, 400);
  options.removableMedia = true;
  struct Wait {
    uint32_t segment;
    std::string title;
    bool fileExists;
    size_t previousSize;
  };
  std::vector<Wait> waits;
  host.onSleep = [&](uint32_t) {
    std::string previous =
        "out/data" + std::string(run->segmentIndex == 2 ? "0001" : "0002") + ".vlp";
    std::string current = "out/data000" + std::to_string(run->segmentIndex) + ".vlp";
    waits.push_back({run->segmentIndex, run->title.Text(), platform::Exists(ProgramPath(current)),
                     ReadBytes(previous).size()});
    EXPECT_EQ(run->segmentPath, ProgramPath(current));  // the segment that is waited for
    run->mediaWait = 0;
  };
  JobResult result = Run();
  ASSERT_EQ(result.outcome, JobOutcome::Finished) << FailureText(result.failure);
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(host.sleeps, std::vector<uint32_t>({1000, 1000}));
  EXPECT_EQ(waits[0].segment, 2u);
  EXPECT_EQ(waits[0].title, "Vlipping File 2");
  EXPECT_FALSE(waits[0].fileExists);             // created only after the confirmation
  EXPECT_EQ(waits[0].previousSize, 639u + 400);  // the segment before is complete
  EXPECT_EQ(waits[1].segment, 3u);
  EXPECT_FALSE(waits[1].fileExists);
  EXPECT_EQ(waits[1].previousSize, 8u + 400);
  EXPECT_EQ(ListFiles("out").size(), 4u);  // and the checksum file, on the last medium
}

TEST_F(JobFlowTest, RemovableMediaWaitsForEachConfirmation) {
  PrepareSplit("data.bin", PatternBytes(1000), false, 2);
  options.removableMedia = true;
  int polls = 0;
  host.onSleep = [&](uint32_t) {
    if (++polls == 3) run->mediaWait = 0;  // the user answers after three seconds
  };
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_EQ(polls, 3);
}

TEST_F(JobFlowTest, RemovableMediaToleratesAnExistingFolder) {
  ASSERT_EQ(mkdir(Path("out").c_str(), 0755), 0);
  WriteBytes("out/other", {1});
  PrepareSplit("data.bin", PatternBytes(100), false, 1);
  options.removableMedia = true;
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_EQ(ListFiles("out"), std::vector<std::string>({"data.sha256", "data0001.vlp", "other"}));
}

TEST_F(JobFlowTest, JoinAsksForAMissingSegmentUntilItIsThere) {
  std::vector<uint8_t> source = MakeSet("ab", 5);
  ASSERT_EQ(std::rename(Path("set/abXX0003.vlp").c_str(), Path("aside").c_str()), 0);
  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  PrepareJoin("set/abXX0001.vlp", "restored");

  std::vector<std::string> titles;
  std::vector<size_t> writtenSoFar;
  host.onSleep = [&](uint32_t) {
    titles.push_back(run->title.Text());
    writtenSoFar.push_back(ReadBytes("restored/ab.partial").size());
    if (titles.size() == 3) std::rename(Path("aside").c_str(), Path("set/abXX0003.vlp").c_str());
    run->mediaWait = 0;  // OK, after every poll
  };
  JobResult result = Run();
  ASSERT_EQ(result.outcome, JobOutcome::Finished) << FailureText(result.failure);
  EXPECT_EQ(host.sleeps, std::vector<uint32_t>({1000, 1000, 1000}));
  EXPECT_EQ(titles, std::vector<std::string>(3, "UnVlipping abXX0003.vlp"));
  EXPECT_EQ(writtenSoFar, std::vector<size_t>(3, 600));  // segments 1 and 2 are in
  EXPECT_EQ(ReadBytes("restored/ab"), source);
  EXPECT_EQ(ListFiles("restored"), std::vector<std::string>{"ab"});
  EXPECT_TRUE(TempLeftovers().empty());
}

TEST_F(JobFlowTest, DescriptionIsShownBeforeAnyFileOrProgress) {
  std::vector<uint8_t> source = PatternBytes(500);
  PrepareSplit("data.bin", source, false, 1, "set");
  options.useDescription = true;
  options.description = "Holiday pictures";
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_TRUE(host.descriptions.empty());  // a split shows no description

  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  PrepareJoin("set/data0001.vlp", "restored");
  EXPECT_EQ(options.description, "Holiday pictures");
  bool fileExisted = true;
  int progressAtShow = -1;
  host.onShow = [&](const std::string&) {
    fileExisted = !ListFiles("restored").empty();
    progressAtShow = host.progressStarts;
  };
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_EQ(host.descriptions, std::vector<std::string>{"Holiday pictures"});
  EXPECT_FALSE(fileExisted);
  EXPECT_EQ(progressAtShow, 0);
  EXPECT_EQ(ReadBytes("restored/data.bin"), source);
}

TEST_F(JobFlowTest, EmptyDescriptionShowsNoWindow) {
  MakeSet("data.bin", 2);
  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  PrepareJoin("set/data0001.vlp", "restored");
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_TRUE(host.descriptions.empty());
  EXPECT_EQ(host.progressStarts, 1);
}

TEST_F(JobFlowTest, JoinRestoresTimesAndAttributesAndReplacesAnOlderFile) {
  PrepareSplit("data.bin", PatternBytes(2000), false, 3, "set");
  struct timespec stamps[2] = {{1400000000, 100}, {1300000000, 987654300}};
  ASSERT_EQ(utimensat(AT_FDCWD, Path("data.bin").c_str(), stamps, 0), 0);
  ASSERT_EQ(chmod(Path("data.bin").c_str(), 0444), 0);
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);

  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  WriteBytes("restored/data.bin", PatternBytes(10, 5));  // an older file of that name
  PrepareJoin("set/data0001.vlp", "restored");
  EXPECT_TRUE(options.header.sourceAttributes & platform::kAttributeReadOnly);
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  struct stat info;  // before reading the file, which moves its access time
  ASSERT_EQ(stat(Path("restored/data.bin").c_str(), &info), 0);
  EXPECT_EQ(ReadBytes("restored/data.bin"), PatternBytes(2000));
  EXPECT_EQ(info.st_atim.tv_sec, 1400000000);
  EXPECT_EQ(info.st_atim.tv_nsec, 100);
  EXPECT_EQ(info.st_mtim.tv_sec, 1300000000);
  EXPECT_EQ(info.st_mtim.tv_nsec, 987654300);
  EXPECT_EQ(info.st_mode & 0222, 0u);  // read-only again
}

TEST_F(JobFlowTest, SetChosenThroughALaterSegmentJoinsFromTheFirst) {
  std::vector<uint8_t> source = MakeSet("data.bin", 7);
  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  PrepareJoin("set/data0001.vlp", "restored");
  // Inspection of data0007.vlp leaves the same base as of the first segment.
  std::string base = ProgramPath("set/data0007.vlp");
  base.resize(base.size() - 8);
  options.setBase = base;
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_EQ(ReadBytes("restored/data.bin"), source);
}

TEST_F(JobFlowTest, JoinNeverTouchesAFileThatHasItsPartialName) {
  std::vector<uint8_t> source = MakeSet("data.bin", 3);
  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  WriteBytes("restored/data.bin.partial", PatternBytes(10, 5));  // the user's, or a leftover
  PrepareJoin("set/data0001.vlp", "restored");
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_EQ(ReadBytes("restored/data.bin"), source);
  EXPECT_EQ(ReadBytes("restored/data.bin.partial"), PatternBytes(10, 5));
  EXPECT_EQ(ListFiles("restored"), (std::vector<std::string>{"data.bin", "data.bin.partial"}));
}

// Partial names that a join must still find: the final name is as long as a file name may be,
// or "name.partial" and a hundred numbered ones are taken (leftovers of ended joins).
struct PartialNameCase {
  const char* name;
  std::string sourceName;
  int leftovers;
};

std::ostream& operator<<(std::ostream& out, const PartialNameCase& c) {
  return out << c.name;
}

class PartialNameTest : public JobFlowTest,
                        public ::testing::WithParamInterface<PartialNameCase> {};

TEST_P(PartialNameTest, JoinFindsAPartialNameThatFitsAndIsFree) {
  const PartialNameCase& c = GetParam();
  std::vector<uint8_t> source = MakeSet(c.sourceName, 3);
  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  std::vector<std::string> expected{c.sourceName};
  for (int i = 1; i <= c.leftovers; ++i) {
    std::string leftover = c.sourceName + (i == 1 ? "" : "." + std::to_string(i)) + ".partial";
    WriteBytes("restored/" + leftover, PatternBytes(10, 5));
    expected.push_back(leftover);
  }
  PrepareJoin("set/" + SegmentPrefixOf(c.sourceName.c_str()) + "0001.vlp", "restored");
  JobResult result = Run();
  ASSERT_EQ(result.outcome, JobOutcome::Finished) << FailureText(result.failure);
  EXPECT_EQ(ReadBytes("restored/" + c.sourceName), source);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListFiles("restored"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PartialNameTest,
    ::testing::Values(PartialNameCase{"NameOf255Bytes", std::string(251, 'n') + ".bin", 0},
                      PartialNameCase{"NameOf248Bytes", std::string(244, 'n') + ".bin", 0},
                      PartialNameCase{"HundredLeftovers", "data.bin", 101}),
    [](const auto& info) { return std::string(info.param.name); });

// The mode travels as gzip carries it: every file of a set gets the source's permission bits,
// the restored file those of the set's first segment, exactly, whatever the umask (here the
// usual 022, which alone gave 0644 to all of them).
struct ModeCase {
  const char* name;
  mode_t source;
  SetVariant variant;
  mode_t firstSegment;  // given to the first segment before the join; 0: as the split left it
  mode_t restored;
};

std::ostream& operator<<(std::ostream& out, const ModeCase& c) {
  return out << c.name;
}

class ModeTest : public JobFlowTest, public ::testing::WithParamInterface<ModeCase> {
 protected:
  void SetUp() override {
    JobFlowTest::SetUp();
    saved_ = umask(022);
  }
  void TearDown() override {
    umask(saved_);
    JobFlowTest::TearDown();
  }
  mode_t ModeOf(const std::string& relative) {
    struct stat info;
    EXPECT_EQ(stat(Path(relative).c_str(), &info), 0) << relative;
    return info.st_mode & 07777;
  }

 private:
  mode_t saved_ = 0;
};

TEST_P(ModeTest, SetAndRestoredFileKeepTheSourcesPermissions) {
  const ModeCase& c = GetParam();
  PrepareSplit("data.bin", PatternBytes(1000), true, 400, "set");
  options.variant = c.variant;
  ASSERT_EQ(chmod(Path("data.bin").c_str(), c.source), 0);
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  const std::vector<std::string> files = ListFiles("set");
  EXPECT_EQ(files.size(), c.variant == SetVariant::Headers ? 4u : 5u);
  for (const std::string& name : files) {
    EXPECT_EQ(ModeOf("set/" + name), c.source) << name;
  }
  if (c.variant != SetVariant::Headers) return;

  if (c.firstSegment) {
    ASSERT_EQ(chmod(Path("set/data0001.vlp").c_str(), c.firstSegment), 0);
  }
  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  PrepareJoin("set/data0001.vlp", "restored");
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_EQ(ModeOf("restored/data.bin"), c.restored);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTest,
    ::testing::Values(ModeCase{"Private", 0600, SetVariant::Headers, 0, 0600},
                      ModeCase{"GroupReadable", 0640, SetVariant::Headers, 0, 0640},
                      ModeCase{"WiderThanTheUmask", 0666, SetVariant::Headers, 0, 0666},
                      ModeCase{"FromTheFirstSegment", 0600, SetVariant::Headers, 0664, 0664},
                      // The header's read-only attribute takes the write bits away.
                      ModeCase{"ReadOnly", 0444, SetVariant::Headers, 0644, 0444},
                      ModeCase{"RawPieces", 0600, SetVariant::RawPieces, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of the restored name made while the join runs, or put in place of the one that was
// there when it started, is the user's: only the file found at the start may be replaced (the
// windows), nothing (the command line), or with --force anything. Files are changed while the
// description is shown, after the join has looked at the name.
struct MeanwhileCase {
  const char* name;
  Replacing replacing;
  bool fileAtStart;     // "restored/data.bin" holds the user's older file as the join starts
  bool changed;         // and another file takes the name while the join runs
  const char* failure;  // what the join fails with ("{}" the restored path), or "" to restore
};

std::ostream& operator<<(std::ostream& out, const MeanwhileCase& c) {
  return out << c.name;
}

class MeanwhileTest : public JobFlowTest, public ::testing::WithParamInterface<MeanwhileCase> {};

TEST_P(MeanwhileTest, JoinReplacesOnlyWhatItMay) {
  const MeanwhileCase& c = GetParam();
  std::vector<uint8_t> source = MakeSet("data.bin", 3);
  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  const std::vector<uint8_t> older = PatternBytes(10, 5);
  const std::vector<uint8_t> notes = PatternBytes(20, 6);  // "my notes", saved meanwhile
  if (c.fileAtStart) WriteBytes("restored/data.bin", older);
  PrepareJoin("set/data0001.vlp", "restored");
  options.replacing = c.replacing;
  options.description = "shown after the join has looked";
  host.onShow = [&](const std::string&) {
    if (!c.changed) return;
    WriteBytes("restored/notes", notes);  // made beside the older file, then renamed over it
    ASSERT_EQ(rename(Path("restored/notes").c_str(), Path("restored/data.bin").c_str()), 0);
  };
  JobResult result = Run();
  EXPECT_EQ(ListFiles("restored"), std::vector<std::string>{"data.bin"});
  if (*c.failure == 0) {
    EXPECT_EQ(result.outcome, JobOutcome::Finished) << FailureText(result.failure);
    EXPECT_EQ(ReadBytes("restored/data.bin"), source);
    return;
  }
  std::string expected = c.failure;
  expected.replace(expected.find("{}"), 2, ProgramPath("restored/data.bin"));
  EXPECT_EQ(FailureText(result.failure), expected);
  EXPECT_EQ(ReadBytes("restored/data.bin"), c.changed ? notes : older);
}

constexpr const char* kTakenMeanwhile =
    "Another file took the name during the join: {}: it is kept, and the file was not restored";

INSTANTIATE_TEST_SUITE_P(
    Replacing, MeanwhileTest,
    ::testing::Values(MeanwhileCase{"WindowsKeepAFileMadeMeanwhile", Replacing::FileFoundAtStart,
                                    false, true, kTakenMeanwhile},
                      MeanwhileCase{"WindowsKeepAFileThatTookTheOldOnesPlace",
                                    Replacing::FileFoundAtStart, true, true, kTakenMeanwhile},
                      MeanwhileCase{"WindowsReplaceTheFileFoundAtStart",
                                    Replacing::FileFoundAtStart, true, false, ""},
                      MeanwhileCase{"NothingKeepsAFileMadeMeanwhile", Replacing::Nothing, false,
                                    true, kTakenMeanwhile},
                      MeanwhileCase{"NothingRefusesAFileFoundAtStart", Replacing::Nothing, true,
                                    false, "File already exists: {}"},
                      MeanwhileCase{"AnythingReplacesAFileMadeMeanwhile", Replacing::Anything,
                                    false, true, ""},
                      MeanwhileCase{"AnythingReplacesAFileThatTookTheOldOnesPlace",
                                    Replacing::Anything, true, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A file rebuilt for a segment that was missing (vlip repair) takes the segment's name only
// while it is free: a file that took the name meanwhile is never replaced, and the rebuilt one
// goes.
TEST_F(JobFlowTest, ARebuiltFileTakesOnlyAFreeName) {
  const std::vector<uint8_t> rebuilt = PatternBytes(40, 3);
  const std::vector<uint8_t> theirs = PatternBytes(20, 6);
  ASSERT_EQ(mkdir(Path("set").c_str(), 0755), 0);
  for (const bool taken : {false, true}) {
    const std::string name = taken ? "set/taken0002.vlp" : "set/free0002.vlp";
    JobFailure failure;
    {
      OutputFile file;
      ASSERT_TRUE(file.Create(ProgramPath(name), platform::kAttributeNormal,
                              platform::kDefaultPermissions, &failure));
      ASSERT_TRUE(file.file().Write(rebuilt.data(), static_cast<uint32_t>(rebuilt.size())));
      if (taken) WriteBytes(name, theirs);
      EXPECT_EQ(file.KeepAsNew(&failure), !taken) << FailureText(failure);
    }
    const std::vector<std::string> left =
        taken ? std::vector<std::string>{"free0002.vlp", "taken0002.vlp"}
              : std::vector<std::string>{"free0002.vlp"};
    EXPECT_EQ(ListFiles("set"), left);
    EXPECT_EQ(ReadBytes(name), taken ? theirs : rebuilt);
    if (taken) {
      EXPECT_EQ(failure.what, "File appeared meanwhile");
      EXPECT_EQ(failure.files, std::vector<std::string>{ProgramPath(name)});
    }
  }
}

}  // namespace
