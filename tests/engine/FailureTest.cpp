// Refusals and faults of the split and the join: each stops the job with its own failure,
// before anything is written or taking back what the job wrote, and never harms the source, the
// set or an existing file of the restored name.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "engine/CopySegment.h"
#include "engine/Sizing.h"
#include "platform/Faults.h"
#include "tests/engine/EngineTest.h"

namespace {

using platform::Faults;

// "{}" in an expected failure stands for the test's folder in program form.
std::string WithFolder(std::string text, const std::string& folder) {
  size_t at = text.find("{}");
  if (at != std::string::npos) text.replace(at, 2, folder);
  return text;
}

struct FailureCase {
  const char* name;
  // Given the POSIX test folder and the prepared options.
  void (*arrange)(const std::string& folder, JobOptions& options);
  const char* what;
  const char* failure;  // FailureText of the result's failure
  bool progressStarted;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
  return out << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<FailureCase>& info) {
  return info.param.name;
}

// The name that the set's header gives the restored file.
void NameTheSet(JobOptions& options, const std::string& name) {
  ASSERT_LE(name.size(), kHeaderTextField);
  std::memset(options.header.sourceName, 0, sizeof options.header.sourceName);
  std::memcpy(options.header.sourceName, name.data(), name.size());
}

class FailureTest : public EngineTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  void ExpectStopped(const JobResult& result) {
    const FailureCase& c = GetParam();
    EXPECT_EQ(result.outcome, JobOutcome::Stopped);
    EXPECT_EQ(result.failure.what, c.what);
    EXPECT_EQ(FailureText(result.failure), WithFolder(c.failure, ProgramPath()));
    EXPECT_TRUE(host.descriptions.empty());
    EXPECT_EQ(host.progressStarts, c.progressStarted ? 1 : 0);
    EXPECT_LT(run->progressPercent, 100u);
    EXPECT_FALSE(run->buffer.IsAllocated());
    EXPECT_TRUE(TempLeftovers().empty());
  }
};

// A source of 1,000 bytes into four segments of 300, 300, 300 and 100 bytes in "out".
class SplitFailureTest : public FailureTest {
 protected:
  void SetUp() override {
    FailureTest::SetUp();
    PrepareSplit("data.bin", PatternBytes(1000), true, 300);
  }
};

TEST_P(SplitFailureTest, StopsAndLeavesNoOutputOfItsOwn) {
  GetParam().arrange(folder(), options);
  struct stat before = {}, after = {};
  stat(Path("data.bin").c_str(), &before);  // no source, or one of another size
  ExpectStopped(Run());
  stat(Path("data.bin").c_str(), &after);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // Either the folder could not be made, or it was the job's own and has been removed; a
  // folder that existed before stays, untouched.
  EXPECT_EQ(ListFiles("out"), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SplitFailureTest,
    ::testing::Values(
        FailureCase{
            "NoSegments",
            [](const std::string&, JobOptions& options) { options.layout.segmentCount = 0; },
            "No segments to write", "No segments to write: {}\\data.bin", false},
        FailureCase{
            "MissingSource",
            [](const std::string& folder, JobOptions&) { unlink((folder + "/data.bin").c_str()); },
            "Cannot open source file",
            "Cannot open source file: {}\\data.bin: No such file or directory", false},
        FailureCase{"SourceShrank",
                    [](const std::string& folder, JobOptions&) {
                      ASSERT_EQ(truncate((folder + "/data.bin").c_str(), 999), 0);
                    },
                    "Source file has changed", "Source file has changed: {}\\data.bin", false},
        // A file larger than any file system here holds: its size is reported so.
        FailureCase{
            "SourceAboveTheLargest",
            [](const std::string&, JobOptions&) { Faults().addedFileSize = kLargestSource; },
            "Source too large: a set holds at most 9999 segments of 4,000,000,000 bytes",
            "Source too large: a set holds at most 9999 segments of 4,000,000,000 "
            "bytes: {}\\data.bin",
            false},
        FailureCase{
            "FolderExists",
            [](const std::string& folder, JobOptions&) { mkdir((folder + "/out").c_str(), 0755); },
            "Directory creation error", "Directory creation error: {}\\out: File exists", true},
        FailureCase{"FolderCannotBeCreated",
                    [](const std::string&, JobOptions&) { Faults().failCreateFolder = true; },
                    "Directory creation error",
                    "Directory creation error: {}\\out: Permission denied", true},
        FailureCase{
            "WriteFailsInSecondSegment",
            [](const std::string&, JobOptions&) { Faults().writeBudget = 639 + 300 + 8 + 100; },
            "Write error", "Write error: {}\\out\\data0002.vlp: No space left on device", true},
        FailureCase{"WriteFailsInHeader",
                    [](const std::string&, JobOptions&) { Faults().writeBudget = 100; },
                    "Write error", "Write error: {}\\out\\data0001.vlp: No space left on device",
                    true},
        FailureCase{"ShortRead", [](const std::string&, JobOptions&) { Faults().readBudget = 500; },
                    "Cannot read source file",
                    "Cannot read source file: {}\\data.bin: The file ended early", true},
        FailureCase{"CreateFails",
                    [](const std::string&, JobOptions&) { Faults().failCreateMatch = "0003.vlp"; },
                    "Cannot create file",
                    "Cannot create file: {}\\out\\data0003.vlp: Permission denied", true},
        FailureCase{"SegmentCannotTakeItsName",
                    [](const std::string&, JobOptions&) { Faults().failReplace = true; },
                    "Cannot replace file",
                    "Cannot replace file: {}\\out\\data0001.vlp: Permission denied", true},
        FailureCase{"BatchWriteFails",
                    [](const std::string&, JobOptions& options) {
                      options.variant = SetVariant::RawPieces;
                      Faults().writeBudget = 10;
                    },
                    "Write error", "Write error: {}\\out\\UnVlip.bat: No space left on device",
                    true}),
    CaseName);

TEST_F(SplitFailureTest, FolderErrorNoticeCarriesOnlyItsFixedLine) {
  ASSERT_EQ(mkdir(Path("out").c_str(), 0755), 0);
  const JobFailure failure = Run().failure;
  EXPECT_EQ(failure.what, "Directory creation error");
  EXPECT_FALSE(failure.detailsInNotice);
}

TEST_F(SplitFailureTest, OtherNoticesNameTheFileAndTheSystemsReason) {
  Faults().failCreateMatch = "0002.vlp";
  const JobFailure failure = Run().failure;
  EXPECT_TRUE(failure.detailsInNotice);
  EXPECT_EQ(failure.files, std::vector<std::string>{ProgramPath("out\\data0002.vlp")});
  EXPECT_EQ(failure.reason, "Permission denied");
}

TEST_F(SplitFailureTest, OnRemovableMediaOnlyTheIncompleteSegmentIsRemoved) {
  options.removableMedia = true;
  host.ConfirmMediaAtOnce();
  Faults().writeBudget = 639 + 300 + 8 + 300 + 8 + 100;
  JobResult result = Run();
  EXPECT_EQ(result.outcome, JobOutcome::Stopped);
  EXPECT_EQ(FailureText(result.failure),
            "Write error: " + ProgramPath("out\\data0003.vlp") + ": No space left on device");
  EXPECT_EQ(ListFiles("out"), std::vector<std::string>({"data0001.vlp", "data0002.vlp"}));
}

// Removable media into the source's own folder, where a file of the set would take the
// source's place: a segment, the checksum file, the batch file of raw pieces.
struct OverwriteCase {
  const char* name;
  const char* source;
  SetVariant variant;
};

std::ostream& operator<<(std::ostream& out, const OverwriteCase& c) {
  return out << c.source;
}

class SourceInTheSetsPlaceTest : public EngineTest,
                                 public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(SourceInTheSetsPlaceTest, IsRefusedAsOverwritingTheSource) {
  const OverwriteCase& c = GetParam();
  WriteBytes("data.bin", PatternBytes(10));
  PrepareSplit(c.source, PatternBytes(1000), true, 300, "");
  options.variant = c.variant;
  options.removableMedia = true;
  host.ConfirmMediaAtOnce();
  JobResult result = Run();
  EXPECT_EQ(FailureText(result.failure),
            "Segment would overwrite the source: " + ProgramPath(c.source));
  EXPECT_EQ(host.progressStarts, 0);
  EXPECT_EQ(ReadBytes(c.source), PatternBytes(1000));
  std::vector<std::string> files{c.source, "data.bin", "tmp"};
  std::sort(files.begin(), files.end());
  EXPECT_EQ(ListFiles(), files);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SourceInTheSetsPlaceTest,
    ::testing::Values(OverwriteCase{"Segment", "abcd0002.vlp", SetVariant::Headers},
                      OverwriteCase{"ChecksumFile", "abcd.sha256", SetVariant::Headers},
                      OverwriteCase{"BatchFile", "UnVlip.bat", SetVariant::RawPieces}),
    [](const auto& info) { return std::string(info.param.name); });

// A source named like a file of its own set, in any folder: the set's checksum file could not
// tell their lines apart. Names are compared as the checksum file compares them.
struct SetNameCase {
  const char* name;
  const char* source;
  bool refused;
};

std::ostream& operator<<(std::ostream& out, const SetNameCase& c) {
  return out << c.source;
}

class SourceNamedLikeItsSetTest : public EngineTest,
                                  public ::testing::WithParamInterface<SetNameCase> {};

TEST_P(SourceNamedLikeItsSetTest, IsRefusedBeforeAnythingIsWritten) {
  const SetNameCase& c = GetParam();
  PrepareSplit(c.source, PatternBytes(1000), true, 300);  // four segments
  JobResult result = Run();
  if (!c.refused) {
    EXPECT_EQ(result.outcome, JobOutcome::Finished);
    return;
  }
  const char* what = "Source has the name of a file of its set; rename it first";
  EXPECT_EQ(result.outcome, JobOutcome::Stopped);
  EXPECT_EQ(FailureText(result.failure), std::string(what) + ": " + ProgramPath(c.source));
  EXPECT_EQ(host.progressStarts, 0);
  EXPECT_FALSE(platform::Exists(ProgramPath("out")));
  EXPECT_EQ(ReadBytes(c.source), PatternBytes(1000));
}

INSTANTIATE_TEST_SUITE_P(
    Names, SourceNamedLikeItsSetTest,
    ::testing::Values(SetNameCase{"FirstSegment", "repo0001.vlp", true},
                      SetNameCase{"LastSegmentInCapitals", "REPO0004.VLP", true},
                      SetNameCase{"ChecksumFile", "Repo.SHA256", true},
                      SetNameCase{"SegmentBeyondTheSet", "repo0005.vlp", false},
                      SetNameCase{"OtherExtension", "repo0001.vlq", false}),
    [](const ::testing::TestParamInfo<SetNameCase>& info) { return std::string(info.param.name); });

TEST_F(SplitFailureTest, RefusesAnOutputFolderThatCannotHoldTheSetsPaths) {
  std::string folder = ProgramPath();
  folder += "\\" + std::string(294 - folder.size(), 'o');  // 295 characters: folder\data is 300
  options.outputFolder = folder;
  JobResult result = Run();
  EXPECT_EQ(FailureText(result.failure), "Path too long: " + folder + "\\data");
  EXPECT_FALSE(platform::Exists(folder));
}

TEST_F(SplitFailureTest, RefusesANameThatTheBatchFileCannotCarry) {
  PrepareSplit("say \"hi\".txt", PatternBytes(1000), true, 300);
  options.variant = SetVariant::RawPieces;
  JobResult result = Run();
  EXPECT_EQ(FailureText(result.failure), "Name not usable in UnVlip.bat: say \"hi\".txt");
  EXPECT_FALSE(platform::Exists(ProgramPath("out")));
}

TEST_F(SplitFailureTest, PercentInTheNameReachesTheBatchFileDoubled) {
  PrepareSplit("50%.txt", PatternBytes(1000), true, 300);
  options.variant = SetVariant::RawPieces;
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  std::vector<uint8_t> batch = ReadBytes("out/UnVlip.bat");
  EXPECT_EQ(std::string(batch.begin(), batch.end()),
            "Copy /b 50%%.0001.vlp+50%%.0002.vlp+50%%.0003.vlp+50%%.0004.vlp \"50%%.txt\"");
}

// A set of four segments (300, 300, 300, 100) of data.bin in "set", to be joined into
// "restored", which holds an older data.bin.
class JoinFailureTest : public FailureTest {
 protected:
  void SetUp() override {
    FailureTest::SetUp();
    PrepareSplit("data.bin", PatternBytes(1000), true, 300, "set");
    ASSERT_EQ(Run().outcome, JobOutcome::Finished);
    ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
    WriteBytes("restored/data.bin", older_);
    checksums_ = ReadBytes("set/data.sha256");
    PrepareJoin("set/data0001.vlp", "restored");
  }

  const std::vector<uint8_t> older_ = PatternBytes(77, 3);
  std::vector<uint8_t> checksums_;  // the set's checksum file as the split wrote it
};

TEST_P(JoinFailureTest, StopsAndKeepsTheOlderFile) {
  GetParam().arrange(folder(), options);
  std::vector<std::vector<uint8_t>> set = Snapshot("set");
  ExpectStopped(Run());
  EXPECT_EQ(ListFiles("restored"), std::vector<std::string>{"data.bin"});
  EXPECT_EQ(ReadBytes("restored/data.bin"), older_);
  EXPECT_EQ(Snapshot("set"), set);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, JoinFailureTest,
    ::testing::Values(
        FailureCase{
            "CountZero",
            [](const std::string&, JobOptions& options) { options.header.segmentCount = 0; },
            "Invalid segment count", "Invalid segment count: {}\\set\\data0001.vlp", false},
        FailureCase{
            "CountAbove9999",
            [](const std::string&, JobOptions& options) { options.header.segmentCount = 10000; },
            "Invalid segment count", "Invalid segment count: {}\\set\\data0001.vlp", false},
        FailureCase{
            "NameLeavesTheFolder",
            [](const std::string&, JobOptions& options) { NameTheSet(options, "..\\data.bin"); },
            "Invalid file name in set", "Invalid file name in set: {}\\set\\data0001.vlp", false},
        FailureCase{"RestoredWouldBeASegment",
                    [](const std::string&, JobOptions& options) {
                      std::string set = options.setBase;
                      set.resize(set.size() - 5);  // less "\data"
                      options.outputFolder = set;
                      NameTheSet(options, "data0002.vlp");
                    },
                    "Restored file would overwrite a segment",
                    "Restored file would overwrite a segment: {}\\set\\data0002.vlp", false},
        FailureCase{"RestoredWouldBeTheChecksumFile",
                    [](const std::string&, JobOptions& options) {
                      std::string set = options.setBase;
                      set.resize(set.size() - 5);  // less "\data"
                      options.outputFolder = set;
                      NameTheSet(options, "data.sha256");
                    },
                    "Restored file would overwrite the checksum file",
                    "Restored file would overwrite the checksum file: {}\\set\\data.sha256", false},
        // A checksum file that is there as the join starts is read then: one that cannot be
        // used stops the join before it writes.
        FailureCase{
            "ChecksumFileDoesNotParse",
            [](const std::string& folder, JobOptions&) {
              FILE* file = fopen((folder + "/set/data.sha256").c_str(), "w");
              ASSERT_TRUE(file);
              fputs("not a checksum line\n", file);
              fclose(file);
            },
            "Checksum file cannot be used",
            "Checksum file cannot be used: {}\\set\\data.sha256: line 1 is not a SHA-256 line",
            false},
        FailureCase{"ChecksumFileIsADanglingLink",
                    [](const std::string& folder, JobOptions&) {
                      const std::string path = folder + "/set/data.sha256";
                      ASSERT_EQ(unlink(path.c_str()), 0);
                      ASSERT_EQ(symlink("gone.sha256", path.c_str()), 0);
                    },
                    "Cannot read checksum file",
                    "Cannot read checksum file: {}\\set\\data.sha256: it is a symbolic link whose "
                    "target is missing",
                    false},
        FailureCase{
            "ChecksumFileIsAFolder",
            [](const std::string& folder, JobOptions&) {
              const std::string path = folder + "/set/data.sha256";
              ASSERT_EQ(unlink(path.c_str()), 0);
              ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
            },
            "Cannot read checksum file",
            "Cannot read checksum file: {}\\set\\data.sha256: Not a regular file (a pipe, a "
            "device or a folder)",
            false},
        FailureCase{"ChecksumFileCannotBeOpened",
                    [](const std::string&, JobOptions&) {
                      Faults().failOpenMatch = ".sha256";
                      Faults().failOpens = -1;
                    },
                    "Cannot read checksum file",
                    "Cannot read checksum file: {}\\set\\data.sha256: Permission denied", false},
        FailureCase{"SegmentHoldsOnlyItsMagic",
                    [](const std::string& folder, JobOptions&) {
                      ASSERT_EQ(truncate((folder + "/set/data0003.vlp").c_str(), 8), 0);
                    },
                    "Segment is too short", "Segment is too short: {}\\set\\data0003.vlp", true},
        FailureCase{"FirstSegmentHoldsOnlyItsHeader",
                    [](const std::string& folder, JobOptions&) {
                      ASSERT_EQ(truncate((folder + "/set/data0001.vlp").c_str(), 639), 0);
                    },
                    "Segment is too short", "Segment is too short: {}\\set\\data0001.vlp", true},
        FailureCase{
            "WriteFails", [](const std::string&, JobOptions&) { Faults().writeBudget = 500; },
            "Write error", "Write error: {}\\restored\\data.bin: No space left on device", true},
        // The segments' headers and magics are read too (639 + 8 bytes before the cut), after
        // the checksum file.
        FailureCase{"ShortReadOfASegment",
                    [](const std::string& folder, JobOptions&) {
                      struct stat info;
                      ASSERT_EQ(stat((folder + "/set/data.sha256").c_str(), &info), 0);
                      Faults().readBudget = info.st_size + 1047;
                    },
                    "Cannot read segment",
                    "Cannot read segment: {}\\set\\data0002.vlp: The file ended early", true},
        FailureCase{"CreateFails",
                    [](const std::string&, JobOptions&) { Faults().failCreateMatch = ".partial"; },
                    "Cannot create file",
                    "Cannot create file: {}\\restored\\data.bin: Permission denied", false},
        FailureCase{"ReplaceFails",
                    [](const std::string&, JobOptions&) { Faults().failReplace = true; },
                    "Cannot replace file",
                    "Cannot replace file: {}\\restored\\data.bin: Permission denied", true}),
    CaseName);

// A FIFO of a segment's name is no missing medium: the join stops at once, without a media wait
// and without waiting for a writer at the FIFO's other end.
TEST_F(JoinFailureTest, SegmentThatIsAFifoStopsTheJoinAtOnce) {
  ASSERT_EQ(unlink(Path("set/data0003.vlp").c_str()), 0);
  ASSERT_EQ(mkfifo(Path("set/data0003.vlp").c_str(), 0644), 0);
  JobResult result = Run();
  EXPECT_EQ(FailureText(result.failure),
            "Cannot read segment: " + ProgramPath("set\\data0003.vlp") +
                ": Not a regular file (a pipe, a device or a folder)");
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_EQ(ListFiles("restored"), std::vector<std::string>{"data.bin"});
  EXPECT_EQ(ReadBytes("restored/data.bin"), older_);
}

// The windows' join makes the folder it restores into when it is missing (one level, as a
// split makes its own), and takes it back when it fails; a folder that was there stays.
TEST_F(JoinFailureTest, MakesAMissingOutputFolderAndTakesItBackWhenItFails) {
  options.createOutputFolder = true;
  options.outputFolder = ProgramPath("restored\\data");
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_EQ(ReadBytes("restored/data/data.bin"), PatternBytes(1000));

  PrepareJoin("set/data0001.vlp", "restored");
  options.createOutputFolder = true;
  options.outputFolder = ProgramPath("restored\\again");
  Faults().writeBudget = 500;
  EXPECT_EQ(FailureText(Run().failure), "Write error: " + ProgramPath("restored\\again\\data.bin") +
                                            ": No space left on device");
  EXPECT_EQ(ListFiles("restored"), (std::vector<std::string>{"data", "data.bin"}));

  // The folder that the first join made is now there: the failed join leaves it.
  PrepareJoin("set/data0001.vlp", "restored");
  options.createOutputFolder = true;
  options.outputFolder = ProgramPath("restored\\data");
  ASSERT_EQ(unlink(Path("restored/data/data.bin").c_str()), 0);
  Faults().writeBudget = 500;
  EXPECT_EQ(Run().outcome, JobOutcome::Stopped);
  EXPECT_EQ(ListFiles("restored"), (std::vector<std::string>{"data", "data.bin"}));
  EXPECT_TRUE(ListFiles("restored/data").empty());
}

TEST_F(JoinFailureTest, MakesOneLevelOfFolderOnly) {
  options.createOutputFolder = true;
  options.outputFolder = ProgramPath("restored\\a\\b");
  EXPECT_EQ(FailureText(Run().failure), "Cannot create folder: " + ProgramPath("restored\\a\\b") +
                                            ": No such file or directory");
  EXPECT_EQ(ListFiles("restored"), std::vector<std::string>{"data.bin"});
}

TEST_F(JoinFailureTest, RefusesARestoredPathLongerThanItsBuffer) {
  // A deep folder keeps the name within what the file system allows.
  std::string deep = "restored/" + std::string(60, 'd');
  ASSERT_EQ(mkdir(Path(deep).c_str(), 0755), 0);
  std::string folder = ProgramPath(deep);
  std::string name(299 - folder.size(), 'n');  // folder + "\" + name: 300 characters
  options.outputFolder = folder;
  NameTheSet(options, name);
  JobResult result = Run();
  EXPECT_EQ(FailureText(result.failure), "Path too long: " + folder + "\\" + name);
  EXPECT_TRUE(ListFiles(deep).empty());

  PrepareJoin("set/data0001.vlp", "restored");
  options.outputFolder = folder;
  NameTheSet(options, name.substr(1));  // 299 characters fit
  options.verifyChecksum = false;       // the checksum file names the set's own file, data.bin
  EXPECT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_EQ(ListFiles(deep), std::vector<std::string>{name.substr(1)});
}

// A header's name field holds names of up to 299 bytes, a file system 255: such a name is
// refused before the copy, not when the restored file would take it.
TEST_F(JoinFailureTest, RefusesANameLongerThanAFileNameMayBe) {
  const std::string name(256, 'n');
  NameTheSet(options, name);
  JobResult result = Run();
  EXPECT_EQ(FailureText(result.failure),
            "File name not usable on this system: " + name +
                ": it is longer than the 255 bytes that a file name may have here");
  EXPECT_EQ(host.progressStarts, 0);
  EXPECT_EQ(ListFiles("restored"), std::vector<std::string>{"data.bin"});
}

// A checksum file read as the join started is the one the set is checked against: one that
// goes away meanwhile does not make the join end unchecked, and a damaged segment still shows.
TEST_F(JoinFailureTest, ChecksumFileRemovedDuringTheJoinStillChecksIt) {
  std::vector<uint8_t> segment = ReadBytes("set/data0002.vlp");
  segment[100] ^= 1;
  WriteBytes("set/data0002.vlp", segment);
  options.description = "shown after the start";
  host.onShow = [&](const std::string&) { ASSERT_EQ(unlink(Path("set/data.sha256").c_str()), 0); };
  JobResult result = Run();
  EXPECT_EQ(FailureText(result.failure), "Segment data0002.vlp is damaged");
  EXPECT_EQ(ReadBytes("restored/data.bin"), older_);

  segment[100] ^= 1;
  WriteBytes("set/data0002.vlp", segment);
  WriteBytes("set/data.sha256", checksums_);
  PrepareJoin("set/data0001.vlp", "restored");
  options.description = "shown after the start";
  host.onShow = [&](const std::string&) { ASSERT_EQ(unlink(Path("set/data.sha256").c_str()), 0); };
  result = Run();
  EXPECT_EQ(result.outcome, JobOutcome::Finished);
  EXPECT_FALSE(result.unverified);
  EXPECT_EQ(ReadBytes("restored/data.bin"), PatternBytes(1000));
}

// A plain set whose checksum file's last line was changed: every segment matches, the restored
// bytes do not. Nothing in the set tells whether it is enciphered, so the failure does not say
// that it may be, alone: it names the changed line as the other cause.
TEST_F(JoinFailureTest, PlainSetWithAChangedSourceLineNamesBothCauses) {
  std::string text(checksums_.begin(), checksums_.end());
  const size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
  text[lastLine] = text[lastLine] == '0' ? '1' : '0';
  WriteBytes("set/data.sha256", std::vector<uint8_t>(text.begin(), text.end()));
  JobResult result = Run();
  EXPECT_EQ(FailureText(result.failure),
            "Restored file does not match: data.bin: the set may be enciphered, or its checksum "
            "file is wrong");
  EXPECT_EQ(ReadBytes("restored/data.bin"), older_);
}

// A read that fails part-way through a segment (a medium taken out, a bad sector) asks for the
// medium; the restored file goes back to where that segment began, so the retry appends each
// byte once. In blocks of 97 bytes the second failure comes after a block of segment 2 has
// been written.
TEST_F(JoinFailureTest, FailedReadsAreMediaWaitsAndAppendEachByteOnce) {
  transferBlockSize = 97;
  Faults().failReadAfter = 400;
  Faults().failReads = 2;
  host.ConfirmMediaAtOnce();
  std::vector<std::vector<uint8_t>> set = Snapshot("set");
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_EQ(host.sleeps, std::vector<uint32_t>({1000, 1000}));
  EXPECT_EQ(ReadBytes("restored/data.bin"), PatternBytes(1000));
  EXPECT_EQ(Snapshot("set"), set);
}

TEST_F(JoinFailureTest, ASegmentThatCannotBeOpenedIsAskedFor) {
  Faults().failOpenMatch = "data0002";
  Faults().failOpens = 1;
  host.ConfirmMediaAtOnce();
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_EQ(host.sleeps, std::vector<uint32_t>{1000});
  EXPECT_EQ(ReadBytes("restored/data.bin"), PatternBytes(1000));
}

// Segments are read where they are: the join needs no temporary folder, neither one that is
// missing nor one too small to hold a segment.
TEST_F(JoinFailureTest, NeedsNoTemporaryFolder) {
  TmpdirRedirect missing(Path("no-such-folder"));
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_EQ(ReadBytes("restored/data.bin"), PatternBytes(1000));
}

}  // namespace
