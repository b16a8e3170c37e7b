// Jobs set up wholly in the wizard and then run: the wizard must leave a job state that the
// split and the join carry out exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/PerformJob.h"
#include "resources/resource.h"
#include "tests/support/FakeJobHost.h"
#include "tests/support/LargeSource.h"
#include "tests/support/SetNames.h"
#include "tests/ui/WizardFixture.h"
#include "ui/JobState.h"
#include "ui/RunJob.h"

namespace {

class WizardJobTest : public WizardTest {
 protected:
  // Page 3's "Selected Folder" with `folder` typed in, then on to page 4.
  void SelectFolderAndGoOn(const std::string& folder) {
    ASSERT_EQ(sheet->current(), kDestinationPage);
    page(kDestinationPage).Choose(IDC_WIZ_SELECTED, 0);
    page(kDestinationPage).Type(IDC_OUTPUT_FIELD, folder);
    ASSERT_TRUE(sheet->Next());
  }
  // Finish, then the job, as the main window runs it after a finished wizard.
  void FinishAndRun() {
    ASSERT_TRUE(sheet->Finish());
    ASSERT_EQ(job.progressPercent, 100u);
    job.progressPercent = 0;
    // As the main window starts it.
    JobOptions options;
    JobFailure failure;
    ASSERT_TRUE(OptionsOfJob(&options, &failure)) << failure.what;
    FakeJobHost host;
    JobRun run;
    const JobResult result = PerformJob(options, run, host);
    ASSERT_EQ(result.outcome, JobOutcome::Finished) << result.failure.what;
    descriptions = host.descriptions;
  }
  // The payloads of a set with headers, in order.
  std::vector<uint8_t> Payloads(const std::string& folder, uint32_t count) {
    std::vector<uint8_t> all;
    for (uint32_t number = 1; number <= count; ++number) {
      const std::vector<uint8_t> bytes =
          ReadBytes(folder + "/repo000" + std::to_string(number) + ".vlp");
      const size_t skip = number == 1 ? 639 : 8;
      if (bytes.size() <= skip) {
        ADD_FAILURE() << "segment " << number << " holds no payload";
        return all;
      }
      all.insert(all.end(), bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
    }
    return all;
  }

  std::vector<std::string> descriptions;  // those the job showed
};

TEST_F(WizardJobTest, AnEncipheredSplitAndItsJoinGiveBackTheFile) {
  const std::vector<uint8_t> original = PatternBytes(2500000, 7);
  WriteBytes("report.doc", original);
  Start();
  ChooseFile(ProgramPath("report.doc"));
  ASSERT_TRUE(sheet->Next());
  page(kMethodPage).Choose(IDC_WIZ_CUSTOM, 0);
  page(kMethodPage).Type(IDC_SIZE_FIELD, "1000");
  ASSERT_TRUE(sheet->Next());
  SelectFolderAndGoOn(ProgramPath("out"));
  page(kOptionsPage).Click(IDC_WIZ_ENCRYPT);
  page(kOptionsPage).Type(IDC_WIZ_ENCRYPTION_FIELD, "open sesame");
  page(kOptionsPage).Click(IDC_WIZ_DESCRIPTION_BOX);
  page(kOptionsPage).Type(IDC_WIZ_DESCRIPTION_FIELD, "the report");
  FinishAndRun();
  ASSERT_EQ(ListFiles("out"), SetNames("repo", 3));
  EXPECT_NE(Payloads("out", 3), original);  // enciphered

  // Another start: the shell opens the last segment and the wizard joins the set.
  Restart();
  std::filesystem::create_directory(Path("back"));
  Start(ProgramPath("out/repo0003.vlp"));
  ASSERT_TRUE(sheet->Next());
  SelectFolderAndGoOn(ProgramPath("back"));
  EXPECT_EQ(page(kOptionsPage).FieldText(IDC_WIZ_DESCRIPTION_FIELD), "the report");
  page(kOptionsPage).Click(IDC_WIZ_ENCRYPT);
  page(kOptionsPage).Type(IDC_WIZ_ENCRYPTION_FIELD, "open sesame");
  FinishAndRun();
  EXPECT_EQ(ListFiles("back"), std::vector<std::string>{"report.doc"});
  EXPECT_EQ(ReadBytes("back/report.doc"), original);
  EXPECT_EQ(descriptions, std::vector<std::string>{"the report"});  // shown before the join
}

// A source over 4 GiB, as Vlip.exe takes it: inspected, divided in two on page 2, split, and
// joined from its last segment byte for byte.
TEST_F(WizardJobTest, ASourceOver4GiBSplitsAndJoinsByteForByte) {
  if (!RoomForLargeRoundTrip(folder())) GTEST_SKIP() << "no room for 9 GB of segments and file";
  ASSERT_TRUE(MakeLargeSource(Path("large.bin")));
  Start();
  ChooseFile(ProgramPath("large.bin"));
  EXPECT_EQ(job.sourceSize, kLargeSourceSize);
  ASSERT_TRUE(sheet->Next());
  page(kMethodPage).Choose(IDC_WIZ_DIVIDE, 0);
  page(kMethodPage).Type(IDC_COUNT_FIELD, "1");  // raised: no segment holds 4 GiB
  EXPECT_EQ(page(kMethodPage).FieldText(IDC_COUNT_FIELD), "2");
  ASSERT_TRUE(sheet->Next());
  SelectFolderAndGoOn(ProgramPath("out"));
  FinishAndRun();
  ASSERT_EQ(ListFiles("out"), SetNames("larg", 2));

  Restart();
  std::filesystem::create_directory(Path("back"));
  Start(ProgramPath("out/larg0002.vlp"));
  ASSERT_TRUE(sheet->Next());
  SelectFolderAndGoOn(ProgramPath("back"));
  FinishAndRun();
  EXPECT_EQ(ListFiles("back"), std::vector<std::string>{"large.bin"});
  EXPECT_TRUE(SameFileBytes(Path("large.bin"), Path("back/large.bin")));
}

// The layout of page 2 was made for a larger file; the file chosen afterwards is split exactly.
TEST_F(WizardJobTest, AFileChosenAgainAfterThePagesIsSplitWithItsOwnSizes) {
  MakeSource("first.doc", 5000000, 1);
  const std::vector<uint8_t> second = PatternBytes(1500000, 2);
  WriteBytes("report.doc", second);
  Start(ProgramPath("first.doc"));
  ASSERT_TRUE(sheet->Next());
  ASSERT_TRUE(sheet->Next());
  ASSERT_TRUE(sheet->Back());
  ASSERT_TRUE(sheet->Back());
  ChooseFile(ProgramPath("report.doc"));
  ASSERT_TRUE(sheet->Next());
  ASSERT_TRUE(sheet->Next());
  SelectFolderAndGoOn(ProgramPath("out"));
  FinishAndRun();
  ASSERT_EQ(ListFiles("out"), SetNames("repo", 2));
  EXPECT_EQ(Payloads("out", 2), second);
}

TEST_F(WizardJobTest, TheBatchMethodWritesRawPiecesAndTheBatchFile) {
  const std::vector<uint8_t> original = PatternBytes(2000000, 3);
  WriteBytes("report.doc", original);
  Start(ProgramPath("report.doc"));
  ASSERT_TRUE(sheet->Next());
  page(kMethodPage).Choose(IDC_WIZ_DIVIDE, 0);
  page(kMethodPage).Type(IDC_COUNT_FIELD, "2");
  ASSERT_TRUE(sheet->Next());
  SelectFolderAndGoOn(ProgramPath("out"));
  page(kOptionsPage).Choose(IDC_WIZ_CREATE_BAT, 0);
  FinishAndRun();
  ASSERT_EQ(ListFiles("out"), SetNames("repo", 2, SetVariant::RawPieces));
  std::vector<uint8_t> joined = ReadBytes("out/repo0001.vlp");
  const std::vector<uint8_t> piece2 = ReadBytes("out/repo0002.vlp");
  joined.insert(joined.end(), piece2.begin(), piece2.end());
  EXPECT_EQ(joined, original);
}

}  // namespace
