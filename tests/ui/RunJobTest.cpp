// A job as the windows start it: its options made from the job state, the notice of its
// failure, the linger after a finished job and the end of the process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/Cipher13.h"
#include "engine/Text.h"
#include "resources/resource.h"
#include "tests/support/FakeJobHost.h"
#include "tests/ui/UiFixture.h"
#include "ui/Actions.h"
#include "ui/Inspection.h"
#include "ui/JobState.h"
#include "ui/MessageRequest.h"
#include "ui/MessageWindow.h"
#include "ui/RunJob.h"
#include "ui/SizingFields.h"

namespace {

// One notice as the message window would have shown it when it opened.
struct ShownNotice {
  uint32_t kind;
  std::string line1, line2, line3, line4;
};

std::string LineText(const char* text) {
  return text ? text : "";
}

class RunJobTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ResetJobState();
    ResetMessageRequest();
    uiActions.endProcess = [](uint32_t code) { throw ProcessEnded{code}; };
    owner.onShowMessage = [this] {
      notices.push_back({messageRequest.messageKind, LineText(messageRequest.messageLine1),
                         LineText(messageRequest.messageLine2),
                         LineText(messageRequest.messageLine3),
                         LineText(messageRequest.messageLine4)});
      ResetMessageRequest();
    };
  }
  void TearDown() override {
    ResetJobState();
    ResetMessageRequest();
    UiTest::TearDown();
  }
  // A split of a source of `size` bytes into "out" in one segment, as the main window leaves it.
  void PrepareSplit(size_t size) {
    CopyText(job.sourcePath, WriteSource("data.bin", size).c_str());
    CopyText(job.outputFolder, ProgramPath("out").c_str());
    job.splitting = 1;
    job.sourceSize = size;
    SetJobLayout(LayoutByCount(size, 1));
  }
  // RunJob until the process ends; its exit code.
  uint32_t RunUntilTheEnd() {
    try {
      RunJob(owner, host);
    } catch (const ProcessEnded& ended) {
      return ended.exitCode;
    }
    ADD_FAILURE() << "RunJob returned";
    return 0xFFFFFFFF;
  }

  MemoryView owner;
  FakeJobHost host;
  std::vector<ShownNotice> notices;
};

TEST_F(RunJobTest, LingersThenEndsWithTheLowWordOfTheInstanceHandle) {
  PrepareSplit(100);
  job.instanceHandle = static_cast<uintptr_t>(0x7FF612345678ull);
  // While it lingers the progress window shows the end.
  std::string shown;
  host.onSleep = [&](uint32_t) {
    shown = host.run->title.Text() + " " + std::to_string(host.run->progressPercent);
  };
  EXPECT_EQ(RunUntilTheEnd(), 0x12345678u);
  EXPECT_EQ(host.sleeps, std::vector<uint32_t>{10000});
  EXPECT_EQ(shown, "Finished 100");
  EXPECT_TRUE(notices.empty());
}

// A join of a set without a checksum file finishes, and the progress window says under
// "Finished" that nothing was verified; with the checksum file it says nothing.
TEST_F(RunJobTest, AJoinWithoutAChecksumFileSaysSoUnderFinished) {
  for (bool withChecksum : {true, false}) {
    SCOPED_TRACE(withChecksum ? "with checksum file" : "without");
    ResetJobState();
    const std::string set = withChecksum ? "set1" : "set2";
    PrepareSplit(1000);
    CopyText(job.outputFolder, ProgramPath(set).c_str());
    RunUntilTheEnd();
    ASSERT_TRUE(notices.empty());
    if (!withChecksum) {
      ASSERT_EQ(unlink(Path(set + "/data.sha256").c_str()), 0);
    }
    ResetJobState();
    CopyText(job.sourcePath, ProgramPath(set + "/data0001.vlp").c_str());
    InspectSource(owner);
    ASSERT_EQ(job.splitting, 0u);
    CopyText(job.outputFolder, ProgramPath(withChecksum ? "checked" : "unchecked").c_str());
    std::string note;
    host.onSleep = [&](uint32_t) { note = host.run->finishedNote.Text(); };
    RunUntilTheEnd();
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(note, withChecksum ? "" : kNotVerified);
  }
}

// The folder error's notice holds its fixed line alone, under the line that says that the
// split failed.
TEST_F(RunJobTest, EndsAStoppedJobAtOnceWithZeroAfterItsNotice) {
  ASSERT_EQ(mkdir(Path("out").c_str(), 0755), 0);
  PrepareSplit(100);
  job.instanceHandle = 0x400000;
  EXPECT_EQ(RunUntilTheEnd(), 0u);
  EXPECT_TRUE(host.sleeps.empty());
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, kMessageNotice);
  EXPECT_EQ(notices[0].line1, "Not split: data.bin");
  EXPECT_EQ(notices[0].line2, "Directory creation error");
  EXPECT_EQ(notices[0].line3, "");
  EXPECT_EQ(notices[0].line4, "");
}

TEST_F(RunJobTest, AFailureNoticeNamesTheFileAndTheSystemsReason) {
  PrepareSplit(100);
  ASSERT_EQ(unlink(Path("data.bin").c_str()), 0);  // gone since it was inspected
  EXPECT_EQ(RunUntilTheEnd(), 0u);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].line1, "Not split: data.bin");
  EXPECT_EQ(notices[0].line2, "Cannot open source file");
  EXPECT_EQ(notices[0].line3, FailureNotice(Failure("", ProgramPath("data.bin")), "")[2]);
  EXPECT_EQ(notices[0].line4, "No such file or directory");
}

// A join of a set that lost a segment rebuilds it from the recovery files that the split wrote
// for Recovery=PERCENT, restores the file, and says so in a notice instead of the linger.
TEST_F(RunJobTest, AJoinThatRebuildsSegmentsNamesThemInANotice) {
  PrepareSplit(30000);
  SetJobLayout(LayoutByCount(30000, 3));
  job.recoveryPercent = 40;
  RunUntilTheEnd();
  ASSERT_TRUE(notices.empty());
  const std::vector<uint8_t> source = ReadBytes("data.bin");
  ASSERT_EQ(unlink(Path("out/data0002.vlp").c_str()), 0);

  ResetJobState();
  host.sleeps.clear();
  CopyText(job.sourcePath, ProgramPath("out/data0001.vlp").c_str());
  InspectSource(owner);
  ASSERT_EQ(job.splitting, 0u);
  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  CopyText(job.outputFolder, ProgramPath("restored").c_str());
  job.instanceHandle = 0x400000;
  EXPECT_EQ(RunUntilTheEnd(), 0x400000u);
  EXPECT_TRUE(host.sleeps.empty());
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].line1, "Finished");
  EXPECT_EQ(notices[0].line2, "Rebuilt from the recovery files:");
  EXPECT_EQ(notices[0].line3, "data0002.vlp");
  EXPECT_EQ(notices[0].line4, "The set itself is still damaged.");
  EXPECT_EQ(ReadBytes("restored/data.bin"), source);
  EXPECT_EQ(ListFiles("restored"), std::vector<std::string>{"data.bin"});
  EXPECT_FALSE(platform::Exists(ProgramPath("out/data0002.vlp")));
}

// Encrypt ticked and no string: a sealed set takes none, and the 1.3 cipher none either when
// the setting gives no default. Refused before anything runs, with the notice that says so.
TEST_F(RunJobTest, NoEncryptionStringIsRefusedBeforeTheJob) {
  const struct {
    uint32_t splitting, encryptWith13;
    const char* notice;
  } cases[] = {
      {1, 0, "An enciphered set needs an encryption string"},
      {1, 1, "No encryption string"},
      {0, 0, "No encryption string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice + std::to_string(c.splitting));
    notices.clear();
    PrepareSplit(100);
    job.splitting = c.splitting;
    job.encryptWith13 = c.encryptWith13;
    job.encrypt = 1;
    EXPECT_EQ(RunUntilTheEnd(), 0u);
    EXPECT_EQ(host.progressStarts, 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].line2 + (notices[0].line3.empty() ? "" : " " + notices[0].line3),
              c.notice);
    EXPECT_FALSE(platform::Exists(ProgramPath("out")));
  }
}

TEST_F(RunJobTest, OptionsTakeTheJobStateAsTheWindowsLeaveIt) {
  PrepareSplit(1000);
  job.rebuildMethod = 1;
  job.removableMedia = 1;
  job.useDescription = 1;
  CopyText(job.description, "Holiday pictures");
  job.encrypt = 1;
  job.encryptWith13 = 1;
  job.defaultEncryptionString = "CopperOwlMeadow";  // the setting, for the empty string typed
  job.recoveryPercent = 12;                         // the setting
  JobOptions options;
  JobFailure failure;
  ASSERT_TRUE(OptionsOfJob(&options, &failure));
  EXPECT_EQ(options.kind, JobKind::Split);
  EXPECT_EQ(options.sourcePath, job.sourcePath);
  EXPECT_EQ(options.outputFolder, job.outputFolder);
  EXPECT_EQ(options.sourceSize, 1000u);
  EXPECT_EQ(options.layout, JobLayout());
  EXPECT_EQ(options.variant, SetVariant::RawPieces);
  EXPECT_TRUE(options.removableMedia);
  EXPECT_TRUE(options.useDescription);
  EXPECT_EQ(options.description, "Holiday pictures");
  EXPECT_TRUE(options.verifyChecksum);
  EXPECT_EQ(options.recoveryPercent, 12u);
  EXPECT_EQ(options.cipher, nullptr);  // raw pieces are never enciphered
  // The cipher of a set with headers holds the key of the setting's string.
  job.rebuildMethod = 0;
  ASSERT_TRUE(OptionsOfJob(&options, &failure));
  ASSERT_NE(options.cipher, nullptr);
  std::vector<uint8_t> bytes(40, 0), expected(40, 0);
  PayloadBlock block{1, 40, 0, 40};
  EXPECT_EQ(
      options.cipher->Encipher(block, std::vector<uint8_t>(40, 0).data(), bytes.data(), nullptr),
      nullptr);
  Cipher13(ExpandEncryptionKey("", "CopperOwlMeadow")).Apply(expected.data(), 40, 0, 40);
  EXPECT_EQ(bytes, expected);

  // A join takes the header of the set inspected and its base.
  job.splitting = 0;
  CopyText(job.segmentBase, "C:\\sets\\repo");
  CopyText(job.sourceName, "report.doc");
  job.segmentCount = 3;
  ASSERT_TRUE(OptionsOfJob(&options, &failure));
  EXPECT_EQ(options.kind, JobKind::Join);
  EXPECT_EQ(options.setBase, "C:\\sets\\repo");
  EXPECT_STREQ(options.header.sourceName, "report.doc");
  EXPECT_EQ(options.header.segmentCount, 3u);
  // It restores into the folder shown, made when it is missing.
  EXPECT_TRUE(options.createOutputFolder);
  EXPECT_EQ(options.recoveryPercent, 0u);  // a split's setting
}

}  // namespace
