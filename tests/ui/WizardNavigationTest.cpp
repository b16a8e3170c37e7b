// The wizard's way through its pages, the buttons each page offers, page 1's file choice and
// the end of the wizard by Finish or Cancel.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/ui/WizardFixture.h"
#include "ui/JobState.h"

namespace {

using NavigationTest = WizardTest;

// Buttons are compared as a bit mask, where 0 means that neither Back, Next nor Finish is offered.
// A file that fails inspection leaves the mask at 0, just as no file does, and only the accepted
// one turns Next on.
TEST_F(NavigationTest, WithoutAFileNoButtonIsOfferedUntilOneIsAccepted) {
  Start();
  EXPECT_EQ(sheet->current(), kFilePage);
  EXPECT_EQ(sheet->buttons(), 0u);
  EXPECT_FALSE(sheet->Next());

  ChooseFile(ProgramPath("missing.doc"));  // the inspection cannot open it
  EXPECT_EQ(sheet->buttons(), 0u);

  const std::string source = MakeSource("report.doc", 5000);
  ChooseFile(source);
  EXPECT_EQ(sheet->buttons(), unsigned{kWizardNext});
  EXPECT_EQ(page(kFilePage).FieldText(IDC_PATH_FIELD), source);
  EXPECT_EQ(job.sourceSize, 5000u);
  ASSERT_TRUE(sheet->Next());
  EXPECT_EQ(sheet->current(), kMethodPage);
  EXPECT_EQ(sheet->buttons(), unsigned{kWizardBack | kWizardNext});
}

TEST_F(NavigationTest, ASegmentArgumentLeadsPastTheSizesAndShowsTheSetsDescription) {
  const std::string segment = MakeSetHeader("REPO", "report.doc", 3, "quarterly figures", 3);
  Start(segment);
  EXPECT_EQ(page(kFilePage).FieldText(IDC_PATH_FIELD), segment);
  // The segment has switched the job from splitting to joining while page 1 is still showing, so
  // the way ahead is settled before Next is pressed.
  EXPECT_EQ(job.splitting, 0u);
  EXPECT_EQ(sheet->buttons(), unsigned{kWizardNext});

  ASSERT_TRUE(sheet->Next());
  EXPECT_EQ(sheet->current(), kDestinationPage);
  // The current page alone would not show whether the method page had been opened and left again,
  // so this checks that it was never displayed.
  EXPECT_FALSE(sheet->displayed(kMethodPage));
  EXPECT_FALSE(page(kDestinationPage).IsEnabled(IDC_WIZ_REMOVABLE));
  // The named folder comes from the name stored in the set.
  EXPECT_EQ(page(kDestinationPage).FieldText(IDC_OUTPUT_FIELD), desktop + "\\report");

  ASSERT_TRUE(sheet->Next());
  MemoryView& options = page(kOptionsPage);
  EXPECT_EQ(sheet->buttons(), unsigned{kWizardBack | kWizardFinish});
  EXPECT_TRUE(options.IsChecked(IDC_WIZ_DESCRIPTION_BOX));
  EXPECT_EQ(options.FieldText(IDC_WIZ_DESCRIPTION_FIELD), "quarterly figures");
  EXPECT_FALSE(options.IsEnabled(IDC_WIZ_DESCRIPTION_FIELD));
  EXPECT_FALSE(options.IsEnabled(IDC_WIZ_DESCRIPTION_BOX));
  EXPECT_FALSE(options.IsEnabled(IDC_WIZ_USE_VLIP));
  EXPECT_FALSE(options.IsEnabled(IDC_WIZ_CREATE_BAT));
  EXPECT_TRUE(options.IsEnabled(IDC_WIZ_ENCRYPT));  // deciphering stays the user's choice

  // Two presses of Back are enough from the options page, because the way back leaves out the
  // method page too.
  ASSERT_TRUE(sheet->Back());
  ASSERT_TRUE(sheet->Back());
  EXPECT_EQ(sheet->current(), kFilePage);
}

// The whole message list is compared, so a second message for the same refusal would fail the test
// as well.
TEST_F(NavigationTest, AMissingFirstSegmentIsReportedAndOffersNoNext) {
  Start(ProgramPath("REPO0002.vlp"));
  EXPECT_EQ(page(kFilePage).messagesShown, std::vector<std::string>{"Cannot find first file!"});
  EXPECT_EQ(sheet->buttons(), 0u);
}

// Next and Back pressed in turn from page 1, and the pages they lead to.
struct WayCase {
  const char* name;
  // True starts the wizard on a set's first segment, false on an ordinary source file.
  bool join;
  std::string presses;  // N: Next, B: Back
  // The page expected after each press, one entry per letter of `presses`. The starting page is
  // not listed.
  std::vector<int> pages;
};

// GoogleTest prints the parameter of a failed case through this operator and would otherwise dump
// the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const WayCase& way) {
  return out << way.name;
}

// WizardTest is already a test fixture, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class WayTest : public WizardTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(WayTest, FollowsTheMode) {
  const WayCase& way = GetParam();
  Start(way.join ? MakeSetHeader("REPO", "report.doc", 2, "") : MakeSource("report.doc", 3000));
  std::vector<int> pages;
  for (char press : way.presses) {
    // A refused press ends the test here, as the later pages would mean nothing. The page is
    // recorded after the press, so size() + 1 is the press's number counted from 1.
    ASSERT_TRUE(press == 'N' ? sheet->Next() : sheet->Back()) << "press " << pages.size() + 1;
    pages.push_back(sheet->current());
  }
  EXPECT_EQ(pages, way.pages);
  // back() needs at least one recorded page, so `presses` must not be empty. A way that ends on
  // another page skips the check.
  if (pages.back() == kFilePage) {
    EXPECT_FALSE(sheet->Back());  // page 1 offers no Back
  }
}

// A split visits every page: NNN from page 0 gives 1, 2, 3. A join steps over page 1 in both
// directions: NN gives 2, 3 and BB gives 2, 0. The names become part of the test names, so they
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Wizard, WayTest,
                         ::testing::Values(WayCase{"Split", false, "NNNBBB", {1, 2, 3, 2, 1, 0}},
                                           WayCase{"Join", true, "NNBB", {2, 3, 2, 0}},
                                           WayCase{"JoinBackAndForth", true, "NBNN", {2, 0, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The destination page has already been displayed for a split when the segment is chosen. Its
// removable control must therefore be updated on the second display, not just when the page is
// first opened.
TEST_F(NavigationTest, BackToPageOneAndASegmentThereChangesTheWay) {
  Start(MakeSource("report.doc", 3000));
  ASSERT_TRUE(sheet->Next());
  ASSERT_TRUE(sheet->Next());
  ASSERT_TRUE(sheet->Back());
  ASSERT_TRUE(sheet->Back());
  ChooseFile(MakeSetHeader("REPO", "report.doc", 2, ""));
  ASSERT_TRUE(sheet->Next());
  EXPECT_EQ(sheet->current(), kDestinationPage);
  EXPECT_FALSE(page(kDestinationPage).IsEnabled(IDC_WIZ_REMOVABLE));
  ASSERT_TRUE(sheet->Back());
  EXPECT_EQ(sheet->current(), kFilePage);
}

TEST_F(NavigationTest, ARefusedChoiceLeavesTheAcceptedFileInPlace) {
  const std::string source = MakeSource("report.doc", 3000);
  Start(source);
  WriteBytes("empty.doc", {});
  ChooseFile(ProgramPath("empty.doc"));  // the chooser delivers it, the inspection ignores it
  EXPECT_EQ(sheet->buttons(), unsigned{kWizardNext});
  EXPECT_EQ(page(kFilePage).FieldText(IDC_PATH_FIELD), source);
  // Next must leave the job on the accepted file even though another choice came in between.
  ASSERT_TRUE(sheet->Next());
  EXPECT_STREQ(job.sourcePath, source.c_str());
}

// Cancel right after a refused choice hands on the accepted file, not the refused one, so that
// the main window does not report the refusal again and drop the accepted file.
TEST_F(NavigationTest, CancelAfterARefusedChoiceHandsOnTheAcceptedFile) {
  const std::string source = MakeSource("report.doc", 3000);
  Start();
  ChooseFile(source);
  WriteBytes("LONE0002.vlp", {1, 2, 3});  // its first segment is missing
  ChooseFile(ProgramPath("LONE0002.vlp"));
  EXPECT_EQ(page(kFilePage).messagesShown, std::vector<std::string>{"Cannot find first file!"});
  // Cancel comes without any Next, so the job must already hold the accepted file at this point.
  sheet->Cancel();
  EXPECT_STREQ(job.sourcePath, source.c_str());
  EXPECT_EQ(job.sourceReady, 1u);
  EXPECT_EQ(job.splitting, 1u);
}

// A typed path is inspected at Next, so the job never splits one file with another's sizes.
TEST_F(NavigationTest, ATypedPathIsInspectedAtNext) {
  Start(MakeSource("report.doc", 3000));
  const std::string other = MakeSource("other.doc", 7000);
  // Typing changes the field alone, so until Next the job still describes report.doc.
  page(kFilePage).Type(IDC_PATH_FIELD, other);
  ASSERT_TRUE(sheet->Next());
  EXPECT_STREQ(job.sourcePath, other.c_str());
  EXPECT_EQ(job.sourceSize, 7000u);
  // All segments but the last have the full size, so this sum must give the file's size. Sizes
  // left over from report.doc would add up to 3000.
  EXPECT_EQ(job.segmentSize * (job.segmentCount - 1) + job.lastSegmentSize, 7000u);
}

TEST_F(NavigationTest, ATypedPathThatCannotBeInspectedKeepsThePage) {
  const std::string source = MakeSource("report.doc", 3000);
  Start(source);
  page(kFilePage).Type(IDC_PATH_FIELD, ProgramPath("missing.doc"));
  EXPECT_FALSE(sheet->Next());
  EXPECT_EQ(sheet->current(), kFilePage);
  // The field returns to the accepted path, so that what the page shows and what the job holds
  // agree again.
  EXPECT_EQ(page(kFilePage).FieldText(IDC_PATH_FIELD), source);
  EXPECT_STREQ(job.sourcePath, source.c_str());
  EXPECT_EQ(job.sourceSize, 3000u);
}

TEST_F(NavigationTest, APathLongerThanThePageTakesIsRefused) {
  const std::string source = MakeSource("report.doc", 3000);
  Start(source);
  page(kFilePage).Type(IDC_PATH_FIELD, std::string(300, 'x'));
  EXPECT_FALSE(sheet->Next());
  EXPECT_EQ(page(kFilePage).messagesShown, std::vector<std::string>{"File path too long!"});
  EXPECT_STREQ(job.sourcePath, source.c_str());
}

struct EndCase {
  const char* name;
  bool tickDontShow;
  bool finish;
  // The value expected in the job after the end: 0 if the tick took effect, 1 if the wizard stays
  // on.
  uint32_t wizardAtStart;
};

std::ostream& operator<<(std::ostream& out, const EndCase& end) {
  return out << end.name;
}

class EndTest : public WizardTest, public ::testing::WithParamInterface<EndCase> {};

// Only a cancelled wizard honours "Don't Show Wizard Again"; only Finish asks for the job.
TEST_P(EndTest, DontShowAgainCountsOnlyOnCancel) {
  const EndCase& end = GetParam();
  Start(MakeSource("report.doc", 3000));
  // The box is ticked on page 1, so the tick has to last through three page changes before the
  // wizard ends.
  if (end.tickDontShow) page(kFilePage).Click(IDC_WIZ_DONT_SHOW);
  ASSERT_TRUE(sheet->Next());
  ASSERT_TRUE(sheet->Next());
  ASSERT_TRUE(sheet->Next());
  if (end.finish) {
    ASSERT_TRUE(sheet->Finish());
  } else {
    sheet->Cancel();
  }
  EXPECT_TRUE(sheet->closed());
  EXPECT_EQ(job.wizardAtStart, end.wizardAtStart);
  // Finish sets the progress to 100, which marks that the job is wanted. After Cancel it is still
  // 0.
  EXPECT_EQ(job.progressPercent, end.finish ? 100u : 0u);
}

// The two ticked cases differ only in how the wizard ends, which gives 0 against 1. CancelUnticked
// shows that Cancel by itself does not turn the wizard off.
INSTANTIATE_TEST_SUITE_P(Wizard, EndTest,
                         ::testing::Values(EndCase{"CancelTicked", true, false, 0},
                                           EndCase{"CancelUnticked", false, false, 1},
                                           EndCase{"FinishTicked", true, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
