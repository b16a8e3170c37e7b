// Page 3, "Select Destination": the five destinations, the chooser, the removable-media box.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/Text.h"
#include "resources/resource.h"
#include "tests/ui/WizardFixture.h"
#include "ui/JobState.h"
#include "ui/WizardDestinationPage.h"

namespace {

// Opens the wizard on a 3000-byte source and steps past the file and method pages, so a test body
// starts on the destination page after its first display. A failed ASSERT in SetUp keeps
// GoogleTest from running the body.
class DestinationPageTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    source = MakeSource("report.final.doc", 3000);
    Start(source);
    ASSERT_TRUE(sheet->Next());
    ASSERT_TRUE(sheet->Next());
    ASSERT_EQ(sheet->current(), kDestinationPage);
  }
  MemoryView& destination() { return page(kDestinationPage); }
  std::string Field() { return destination().FieldText(IDC_OUTPUT_FIELD); }

  std::string source;
};

// In mode 2 a folder named after the source is added: report.final.doc gives report, without final
// or the extension. The path can only be read here, since both the field and the chooser are
// disabled.
TEST_F(DestinationPageTest, FirstDisplayIsANamedFolderOnTheDesktop) {
  EXPECT_TRUE(destination().IsChecked(IDC_WIZ_NAMED_ON_DESKTOP));
  EXPECT_EQ(Field(), desktop + "\\report");
  EXPECT_EQ(job.destinationMode, 2u);
  EXPECT_FALSE(destination().IsEnabled(IDC_OUTPUT_FIELD));
  EXPECT_FALSE(destination().IsEnabled(IDC_FOLDER_CHOOSE));
  EXPECT_TRUE(destination().IsEnabled(IDC_WIZ_REMOVABLE));
}

// The first choice already sets mode 0 but leaves the composed folder in the field; only choosing
// Desktop a second time, now from mode 0, gives the bare desktop path.
TEST_F(DestinationPageTest, DesktopAfterANamedFolderKeepsTheNameComposedBeforeTheModeChanged) {
  destination().Choose(IDC_WIZ_DESKTOP, 0);
  EXPECT_EQ(Field(), desktop + "\\report");
  EXPECT_EQ(job.destinationMode, 0u);
  EXPECT_FALSE(destination().IsChecked(IDC_WIZ_NAMED_ON_DESKTOP));
  destination().Choose(IDC_WIZ_DESKTOP, 0);
  EXPECT_EQ(Field(), desktop);
}

TEST_F(DestinationPageTest, SameDirectoryAsSourceGivesItsFolder) {
  destination().Choose(IDC_WIZ_DESKTOP, 0);
  destination().Choose(IDC_WIZ_SAME_FOLDER, 0);
  EXPECT_EQ(Field(), ProgramPath());
  EXPECT_EQ(job.destinationMode, 0u);
  EXPECT_FALSE(destination().IsEnabled(IDC_OUTPUT_FIELD));
}

TEST_F(DestinationPageTest, ANamedFolderInAChosenFolder) {
  destination().Choose(IDC_WIZ_NAMED_IN_SELECTED, 0);
  EXPECT_TRUE(destination().IsEnabled(IDC_OUTPUT_FIELD));
  EXPECT_TRUE(destination().IsEnabled(IDC_FOLDER_CHOOSE));
  // The chooser's answers, used in order: the empty one stands for a cancelled dialog and must
  // leave the field alone, the second becomes the parent of the named folder.
  destination().folderChoices = {"", "D:\\out"};
  destination().Click(IDC_FOLDER_CHOOSE);  // cancelled
  EXPECT_EQ(Field(), desktop + "\\report");
  destination().Click(IDC_FOLDER_CHOOSE);
  EXPECT_EQ(Field(), "D:\\out\\report");
  EXPECT_EQ(job.destinationMode, 2u);
}

// A folder typed key by key keeps what is typed, and gets its named folder when the user leaves
// the field, or goes on from inside it (Enter gives Next without a focus change).
TEST_F(DestinationPageTest, ATypedFolderGetsItsNameWhenTheFieldIsLeft) {
  destination().Choose(IDC_WIZ_NAMED_IN_SELECTED, 0);
  destination().TypeKeys(IDC_OUTPUT_FIELD, "D:\\out");
  EXPECT_EQ(Field(), "D:\\out");
  // Clicking another control is what leaves the field here. Typing alone must not add the name, or
  // a half-typed path would get it too.
  destination().Click(IDC_WIZ_REMOVABLE);
  EXPECT_EQ(Field(), "D:\\out\\report");

  destination().TypeKeys(IDC_OUTPUT_FIELD, "E:\\set");
  EXPECT_EQ(Field(), "E:\\set");
  // No other control is clicked this time, so Next itself must add the name before the folder is
  // stored.
  ASSERT_TRUE(sheet->Next());
  EXPECT_STREQ(job.outputFolder, "E:\\set\\report");
}

TEST_F(DestinationPageTest, AChosenFolderAsItIs) {
  destination().Choose(IDC_WIZ_SELECTED, 0);
  EXPECT_EQ(job.destinationMode, 0u);
  destination().Type(IDC_OUTPUT_FIELD, "D:\\out");
  EXPECT_EQ(Field(), "D:\\out");
  // In mode 0 leaving the field adds no name: the same click that turned D:\out into D:\out\report
  // in the test above leaves the path as typed.
  destination().Click(IDC_WIZ_REMOVABLE);
  ASSERT_TRUE(sheet->Next());
  EXPECT_STREQ(job.outputFolder, "D:\\out");
  EXPECT_EQ(job.removableMedia, 1u);
}

TEST_F(DestinationPageTest, AFolderLongerThanThePageTakesIsRefused) {
  destination().Choose(IDC_WIZ_SELECTED, 0);
  destination().Type(IDC_OUTPUT_FIELD, std::string(300, 'd'));
  EXPECT_FALSE(sheet->Next());
  EXPECT_EQ(destination().messagesShown, std::vector<std::string>{"Folder path too long!"});
  // Back still works with the long path in the field, and the job keeps the folder from the first
  // display.
  ASSERT_TRUE(sheet->Back());
  EXPECT_STREQ(job.outputFolder, (desktop + "\\report").c_str());
}

struct SourceFolderCase {
  const char* name;
  const char* sourcePath;
  const char* folder;  // nullptr: the desktop folder
};

std::ostream& operator<<(std::ostream& out, const SourceFolderCase& folder) {
  return out << folder.name;
}

class SourceFolderTest : public WizardTest,
                         public ::testing::WithParamInterface<SourceFolderCase> {};

TEST_P(SourceFolderTest, IsTheFolderWithoutItsBackslash) {
  CopyText(job.sourcePath, GetParam().sourcePath);
  // The null test comes first because a std::string must not be built from a null pointer.
  EXPECT_EQ(SourceFolderText(), GetParam().folder ? GetParam().folder : desktop);
}

// The cut is at the last backslash: D:\a\b\x gives D:\a\b, and C:\report.doc gives C: alone. For
// \report.doc the part before the backslash is empty, so the answer is the desktop, as for a path
// with no backslash at all.
INSTANTIATE_TEST_SUITE_P(
    Wizard, SourceFolderTest,
    ::testing::Values(SourceFolderCase{"OneLevelDown", "C:\\dir\\report.doc", "C:\\dir"},
                      SourceFolderCase{"DriveRoot", "C:\\report.doc", "C:"},
                      SourceFolderCase{"TwoLevels", "D:\\a\\b\\x", "D:\\a\\b"},
                      SourceFolderCase{"NoBackslash", "report.doc", nullptr},
                      SourceFolderCase{"Empty", "", nullptr},
                      SourceFolderCase{"RootOfTheCurrentDrive", "\\report.doc", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
