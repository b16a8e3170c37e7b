// A split that writes recovery files: they cover every file of the set as stored (ciphertext,
// the batch file of raw pieces), go onto a medium of their own on removable media, and recovery
// data that could only be made by reading the segments again is refused there before anything
// is written, while a split into a folder reads them again.
#include <sys/stat.h>

#include <algorithm>
#include <ostream>

#include "engine/RecoveryFiles.h"
#include "engine/SegmentFormat.h"
#include "engine/SetRecovery.h"
#include "tests/engine/EngineTest.h"
#include "tests/support/SetNames.h"

namespace {

class RecoverySplitTest : public EngineTest {
 protected:
  void TearDown() override {
    recoveryMemoryBudget = par2::kDefaultMemoryBudget;
    EngineTest::TearDown();
  }

  // The names in "out" that are not the set's own files of `count` segments.
  std::vector<std::string> RecoveryNames(uint32_t count, SetVariant variant) const {
    std::vector<std::string> names = ListFiles("out");
    const std::vector<std::string> set = SetNames("data", count, variant);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& name) {
                                 return std::find(set.begin(), set.end(), name) != set.end();
                               }),
                names.end());
    return names;
  }

  // Reads the recovery files in "out" and checks the set's files there against them.
  par2::SetCheck CheckOut(uint32_t count, SetVariant variant) {
    SetRecovery recovery;
    JobFailure failure;
    par2::SetCheck check;
    const std::vector<std::string> paths = FindRecoveryFiles("data", {ProgramPath("out")});
    EXPECT_TRUE(
        recovery.Read(paths, SetFiles(ProgramPath("out"), "data", count, variant), &failure))
        << FailureText(failure);
    EXPECT_TRUE(recovery.Check([](const SetFile& file) { return file.path; }, {}, &check, &failure))
        << FailureText(failure);
    // Every described file is one of the set's.
    for (size_t entry = 0; entry < recovery.set().files.size(); ++entry)
      EXPECT_GE(recovery.RowOf(entry), 0) << recovery.set().files[entry].description.name;
    EXPECT_EQ(recovery.set().files.size(), count + (variant == SetVariant::RawPieces ? 1u : 0u));
    return check;
  }
};

struct CoverCase {
  const char* name;
  SetVariant variant;
  const char* key;  // nullptr: not enciphered
};

std::ostream& operator<<(std::ostream& out, const CoverCase& c) {
  return out << c.name;
}

class RecoveryCoverTest : public RecoverySplitTest,
                          public ::testing::WithParamInterface<CoverCase> {};

// The stored bytes are covered, as the files lie: a changed byte anywhere in a segment or the
// batch file shows, and nothing else of the set is described.
TEST_P(RecoveryCoverTest, CoversEveryFileOfTheSetAsStored) {
  const CoverCase& c = GetParam();
  transferBlockSize = 4099;  // blocks that end inside slices
  PrepareSplit("data.bin", PatternBytes(100000), true, 30000);
  options.variant = c.variant;
  options.recoveryPercent = 25;
  if (c.key) UseKey(c.key);
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  const std::vector<std::string> recovery = RecoveryNames(4, c.variant);
  ASSERT_GE(recovery.size(), 2u);
  EXPECT_EQ(recovery.front(), "data.par2");
  EXPECT_TRUE(CheckOut(4, c.variant).Intact());

  std::vector<uint8_t> segment = ReadBytes("out/data0003.vlp");
  segment[segment.size() / 2] ^= 1;
  WriteBytes("out/data0003.vlp", segment);
  const par2::SetCheck check = CheckOut(4, c.variant);
  EXPECT_EQ(check.damagedFiles, 1u);
  EXPECT_EQ(check.missingSlices, 1u);
  EXPECT_TRUE(check.Repairable());
}

INSTANTIATE_TEST_SUITE_P(Sets, RecoveryCoverTest,
                         ::testing::Values(CoverCase{"Headers", SetVariant::Headers, nullptr},
                                           CoverCase{"Enciphered", SetVariant::Headers, "Owl"},
                                           CoverCase{"RawPieces", SetVariant::RawPieces, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// On removable media a medium is asked for before every segment but the first and once more for
// the recovery files, which it then holds.
TEST_F(RecoverySplitTest, RemovableMediaTakeTheRecoveryFilesOnAMediumOfTheirOwn) {
  ASSERT_EQ(mkdir(Path("out").c_str(), 0755), 0);
  PrepareSplit("data.bin", PatternBytes(9000), true, 3000);
  options.removableMedia = true;
  options.recoveryPercent = 40;
  host.ConfirmMediaAtOnce();
  std::vector<std::string> asked;
  auto confirm = host.onSleep;
  host.onSleep = [&](uint32_t ms) {
    asked.push_back(FileNameOfPath(host.run->segmentPath.c_str()));
    confirm(ms);
  };
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_EQ(asked, (std::vector<std::string>{"data0002.vlp", "data0003.vlp", "data.par2"}));
  EXPECT_TRUE(CheckOut(3, SetVariant::Headers).Intact());
}

// Recovery data larger than the memory of one pass needs the segments again: on removable media
// they are gone, so the split refuses before it writes; into a folder it reads them again.
TEST_F(RecoverySplitTest, ASecondReadIsRefusedOnRemovableMediaAndMadeInAFolder) {
  recoveryMemoryBudget = size_t{1} << 20;
  ASSERT_EQ(mkdir(Path("medium").c_str(), 0755), 0);
  PrepareSplit("data.bin", PatternBytes(60000), true, 20000, "medium");
  options.removableMedia = true;
  options.recoveryPercent = 50;
  host.ConfirmMediaAtOnce();
  const JobResult refused = Run();
  ASSERT_EQ(refused.outcome, JobOutcome::Stopped);
  EXPECT_EQ(refused.failure.what, "Too much recovery data for removable media");
  EXPECT_NE(refused.failure.reason.find("split into a folder"), std::string::npos);
  EXPECT_TRUE(ListFiles("medium").empty());
  EXPECT_TRUE(host.sleeps.empty());

  PrepareSplit("data.bin", PatternBytes(60000), true, 20000);
  options.recoveryPercent = 50;
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  EXPECT_TRUE(CheckOut(3, SetVariant::Headers).Intact());
}

TEST_F(RecoverySplitTest, AShareAbove100IsRefusedBeforeAnythingIsWritten) {
  PrepareSplit("data.bin", PatternBytes(9000), true, 3000);
  options.recoveryPercent = 101;
  const JobResult result = Run();
  EXPECT_EQ(result.failure.what, kRecoveryOutOfRange);
  EXPECT_FALSE(platform::IsDirectory(ProgramPath("out")));
}

}  // namespace
