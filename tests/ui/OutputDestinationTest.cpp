// The output destination: the named-folder rule on the main window's output field, the
// destination list, the folder chooser and the desktop folder.
#include <gtest/gtest.h>

#include "engine/Text.h"
#include "resources/resource.h"
#include "tests/ui/UiFixture.h"
#include "ui/Actions.h"
#include "ui/JobState.h"
#include "ui/MainWindow.h"
#include "ui/OutputDestination.h"

namespace {

class OutputDestinationTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    DeclareMainWindow(view);
    int position = 0;
    for (const char* label : {"Folder", "Floppy", "Named Folder"}) {
      view.InsertItem(IDC_DESTINATION_LIST, position++, label);
    }
    job.destinationMode = kDestinationNamedFolder;
    job.sourceReady = 1;
    // As a ready source leaves them.
    for (int control : {IDC_OUTPUT_FIELD, IDC_FOLDER_CHOOSE, IDC_START}) view.Enable(control, true);
    UseSource("D:\\films\\movie.part1.avi");
  }
  void UseSource(const std::string& path) { CopyText(job.sourcePath, path.c_str()); }
  std::string Output() const { return view.FieldText(IDC_OUTPUT_FIELD); }

  MainWindowLogic logic;
  MemoryView view{&logic};
};

struct RuleCase {
  const char* name;
  std::string sourcePath;
  std::string typed;     // the output field's new text
  std::string expected;  // the field afterwards
  bool written;          // `outputFolder` follows the field
};
std::ostream& operator<<(std::ostream& out, const RuleCase& c) {
  return out << c.name;
}

class NamedFolderRuleTest : public OutputDestinationTest,
                            public ::testing::WithParamInterface<RuleCase> {};

TEST_P(NamedFolderRuleTest, ComposesOutputField) {
  const RuleCase& c = GetParam();
  UseSource(c.sourcePath);
  view.Type(IDC_OUTPUT_FIELD, c.typed);
  view.Leave(IDC_OUTPUT_FIELD);
  EXPECT_EQ(Output(), c.expected);
  if (c.written) {
    EXPECT_EQ(job.outputFolder, c.expected);
  }
  // Running the rule again, or the focus passing through the field, changes nothing.
  ComposeNamedFolder(view);
  view.Focus(IDC_OUTPUT_FIELD);
  EXPECT_EQ(Output(), c.expected);
}

const std::string kLongFolder = "C:\\" + std::string(247, 'f');  // 250 characters
const std::string kFullFolder = "C:\\" + std::string(246, 'f');  // 249 characters

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedFolderRuleTest,
    ::testing::Values(
        RuleCase{"UpToFirstDot", "D:\\films\\movie.part1.avi", "C:\\Users\\ann\\Desktop",
                 "C:\\Users\\ann\\Desktop\\movie", true},
        RuleCase{"AlreadyInPlace", "D:\\films\\movie.avi", "C:\\Users\\ann\\Desktop\\movie",
                 "C:\\Users\\ann\\Desktop\\movie", true},
        RuleCase{"DriveRootGetsNoBackslash", "D:\\movie.avi", "C:\\", "C:\\movie", true},
        RuleCase{"TrailingBackslashDoubled", "D:\\movie.avi", "D:\\out\\", "D:\\out\\\\movie",
                 true},
        RuleCase{"NameWithoutDotWhole", "D:\\docs\\README", "C:\\x", "C:\\x\\README", true},
        RuleCase{"PathWithoutFolder", "movie.avi", "C:\\x", "C:\\x\\movie", true},
        RuleCase{"CaseCounts", "D:\\movie.avi", "C:\\x\\Movie", "C:\\x\\Movie\\movie", true},
        // A short text has no "\name" after the rule's write either; the rule's own write and
        // later runs leave what it has just composed.
        RuleCase{"ShortTextComposedOnce", "D:\\movie.avi", "D", "Dmovie", true},
        RuleCase{"EmptyFieldComposedOnce", "D:\\movie.avi", "", "movie", true},
        RuleCase{"ShortNameComposedOnce", "C:\\data\\ten.dat", "", "ten", true},
        // An empty name on a short folder adds nothing and must not run the rule forever.
        RuleCase{"EmptyNameOnShortFolder", "D:\\.profile", "C:", "C:", true},
        // Never cut the user's folder, never write past `outputFolder`.
        RuleCase{"FieldTooLongLeftAlone", "D:\\movie.avi", kLongFolder, kLongFolder, false},
        RuleCase{"ResultTooLongNotWritten", "D:\\" + std::string(60, 'n') + ".avi", kFullFolder,
                 kFullFolder, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Typed key by key, as on the screen: the field keeps what the user types, the caret where it
// types, and the named folder follows the whole text once the user leaves the field. A rewrite
// after every key would put the caret at the start and scramble both.
struct TypingCase {
  const char* name;
  std::string keys;  // typed into the field after its text has been selected
  std::string left;  // the field once the user has left it
};
std::ostream& operator<<(std::ostream& out, const TypingCase& c) {
  return out << c.name;
}

class NamedFolderTypingTest : public OutputDestinationTest,
                              public ::testing::WithParamInterface<TypingCase> {};

TEST_P(NamedFolderTypingTest, TheFieldHoldsWhatIsTypedUntilTheUserLeavesIt) {
  const TypingCase& c = GetParam();
  UseSource("C:\\data\\ten.dat");
  view.Type(IDC_OUTPUT_FIELD, "C:\\Users\\ann\\Desktop\\ten");
  view.TypeKeys(IDC_OUTPUT_FIELD, c.keys);
  EXPECT_EQ(Output(), c.keys);
  view.Click(IDC_FOLDER_CHOOSE);  // the focus leaves the field (the chooser is cancelled)
  EXPECT_EQ(Output(), c.left);
  EXPECT_STREQ(job.outputFolder, c.left.c_str());
  // Coming back and leaving again adds nothing.
  view.MoveFocus(IDC_OUTPUT_FIELD);
  view.MoveFocus(IDC_FOLDER_CHOOSE);
  EXPECT_EQ(Output(), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedFolderTypingTest,
    ::testing::Values(TypingCase{"ShortFolder", "Dten", "Dten\\ten"},
                      TypingCase{"FolderOnADrive", "Z:\\out\\nf", "Z:\\out\\nf\\ten"},
                      TypingCase{"NameTypedByTheUser", "Z:\\out\\ten", "Z:\\out\\ten"}),
    [](const auto& info) { return std::string(info.param.name); });

// Enter in the field starts the job without the focus leaving it: the start composes the folder.
TEST_F(OutputDestinationTest, StartFromInsideTheFieldComposesItsFolder) {
  job.splitting = 0;  // a join: no layout to check
  CopyText(job.sourceName, "movie.avi");
  view.TypeKeys(IDC_OUTPUT_FIELD, "E:\\out");
  logic.OnCommand(view, IDC_START);  // Enter: the default button's command, no focus change
  EXPECT_EQ(events, (std::vector<std::string>{"save", "job"}));
  EXPECT_STREQ(job.outputFolder, "E:\\out\\movie");
}

TEST_F(OutputDestinationTest, OtherModesAndNoSourceLeaveFieldAlone) {
  job.destinationMode = kDestinationFolder;
  view.Type(IDC_OUTPUT_FIELD, "C:\\out");
  view.Leave(IDC_OUTPUT_FIELD);
  EXPECT_EQ(Output(), "C:\\out");
  job.destinationMode = kDestinationNamedFolder;
  job.sourceReady = 0;
  view.Type(IDC_OUTPUT_FIELD, "C:\\out2");
  view.Leave(IDC_OUTPUT_FIELD);
  EXPECT_EQ(Output(), "C:\\out2");
}

TEST_F(OutputDestinationTest, JoinUsesNameFromHeader) {
  job.splitting = 0;
  UseSource("X:\\sets\\ABCD0003.vlp");
  CopyText(job.sourceName, "holiday.tar.gz");
  view.Type(IDC_OUTPUT_FIELD, "C:\\restore");
  view.Leave(IDC_OUTPUT_FIELD);
  EXPECT_EQ(Output(), "C:\\restore\\holiday");
  EXPECT_STREQ(job.sourceName, "holiday.tar.gz");
}

TEST_F(OutputDestinationTest, DestinationListModes) {
  job.destinationMode = kDestinationFolder;
  view.Type(IDC_OUTPUT_FIELD, "C:\\out");

  view.Choose(IDC_DESTINATION_LIST, kDestinationFloppy);
  EXPECT_EQ(job.removableMedia, 1u);
  EXPECT_EQ(job.destinationMode, 0u);
  EXPECT_EQ(Output(), "C:\\out");

  view.Choose(IDC_DESTINATION_LIST, kDestinationNamedFolder);
  EXPECT_EQ(job.removableMedia, 0u);
  EXPECT_EQ(job.destinationMode, 2u);
  EXPECT_EQ(Output(), "C:\\out\\movie");

  view.Choose(IDC_DESTINATION_LIST, kDestinationFolder);
  EXPECT_EQ(job.destinationMode, 0u);
  EXPECT_EQ(Output(), "C:\\out\\movie");
}

TEST_F(OutputDestinationTest, FolderChooser) {
  view.folderChoices = {"E:\\backup", "", "F:\\other"};
  view.Click(IDC_FOLDER_CHOOSE);
  EXPECT_EQ(Output(), "E:\\backup\\movie");
  EXPECT_STREQ(job.outputFolder, "E:\\backup\\movie");
  view.Click(IDC_FOLDER_CHOOSE);  // cancelled
  EXPECT_EQ(Output(), "E:\\backup\\movie");
  job.sourceReady = 0;
  view.Click(IDC_FOLDER_CHOOSE);  // a folder, but no source ready
  EXPECT_EQ(Output(), "E:\\backup\\movie");
  EXPECT_TRUE(view.folderChoices.empty());
}

TEST_F(OutputDestinationTest, DesktopFolderUpTo249Characters) {
  char buffer[kDesktopFolderCapacity];
  desktop = std::string(249, 'd');
  ReadDesktopFolder(buffer);
  EXPECT_EQ(std::string(buffer), desktop);
  desktop += 'd';
  ReadDesktopFolder(buffer);
  EXPECT_STREQ(buffer, "");
  uiActions.desktopFolder = nullptr;
  ReadDesktopFolder(buffer);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
