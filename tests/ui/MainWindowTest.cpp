// The main window: initialisation, the wizard at start, every command, and drops.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Sizing.h"
#include "engine/Text.h"
#include "resources/resource.h"
#include "tests/ui/UiFixture.h"
#include "ui/Actions.h"
#include "ui/JobState.h"
#include "ui/MainWindow.h"
#include "ui/MessageRequest.h"
#include "ui/MessageWindow.h"
#include "ui/SizingFields.h"

namespace {

// Declares the window but does not open it: a test sets the job state and the actions first,
// because Init reads them and may run the wizard at once. The checks on events show which of the
// outer actions (wizard, save, job) ran and in what order.
class MainWindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    job.destinationMode = 2;
    CopyText(job.programFolder, "C:\\Program Files\\Vlip\\");
    DeclareMainWindow(view);
  }
  void Open() {
    // Init runs once for each test, so OpenWithSource can be called on a window that is open
    // already.
    if (!opened) view.Init();
    opened = true;
  }
  // Opens the window and drops a source of `size` bytes on it; returns its path.
  std::string OpenWithSource(const std::string& name, size_t size) {
    Open();
    const std::string path = WriteSource(name, size);
    view.Drop(path);
    EXPECT_EQ(job.sourceReady, 1u);
    return path;
  }
  std::string Field(int control) const { return view.FieldText(control); }

  // Must come before the view that points to it, so that it is destroyed after the view.
  MainWindowLogic logic;
  MemoryView view{&logic};
  bool opened = false;
};

// The method is set before the window opens, so its list must start on "BAT file" and not on the
// first entry. With no source yet, the first preset still gives a layout: 900 * 1024 = 921600
// bytes a segment.
TEST_F(MainWindowTest, InitialisationFillsListsAndDefaults) {
  job.rebuildMethod = 1;
  Open();
  EXPECT_EQ(Field(IDC_PATH_FIELD), "None Selected");
  EXPECT_EQ(Field(IDC_OUTPUT_FIELD), desktop);
  EXPECT_EQ(Field(IDC_COUNT_FIELD), "2");
  EXPECT_EQ(Field(IDC_SIZE_FIELD), "900");
  EXPECT_EQ(job.segmentCount, 2u);
  EXPECT_EQ(job.segmentSize, 921600u);
  EXPECT_EQ(job.sourceSize, 0u);
  EXPECT_EQ(view.Find(IDC_INFO)->icon, IDI_HOURGLASS);

  std::vector<std::string> presets;
  // The expected labels come from the preset table itself, so a new preset needs no change here,
  // but the list must keep the table's order.
  for (const SizePreset& preset : kSizePresets) presets.push_back(preset.mainLabel);
  EXPECT_EQ(view.Find(IDC_PRESET_LIST)->items, presets);
  EXPECT_EQ(view.Selection(IDC_PRESET_LIST), 0);
  EXPECT_EQ(view.Find(IDC_METHOD_LIST)->items, (std::vector<std::string>{"Vlip", "BAT file"}));
  EXPECT_EQ(view.Selection(IDC_METHOD_LIST), 1);
  EXPECT_EQ(view.Find(IDC_DESTINATION_LIST)->items,
            (std::vector<std::string>{"Folder", "Floppy", "Named Folder"}));
  EXPECT_EQ(view.Selection(IDC_DESTINATION_LIST), 2);

  EXPECT_EQ(view.Tooltip(IDC_CANCEL), "Abandon Job and Quit");
  EXPECT_EQ(view.Tooltip(IDC_PATH_FIELD), "File for Vlipping or UnVlipping");
  EXPECT_EQ(view.Tooltip(IDC_SHOW_WIZARD), "Enables the Wizard next time Vlip starts");
  EXPECT_FALSE(view.IsEnabled(IDC_CHECK));
  EXPECT_FALSE(view.IsEnabled(IDC_START));
  EXPECT_FALSE(view.IsChecked(IDC_SHOW_WIZARD));
  EXPECT_EQ(job.sourceReady, 0u);
  // Without wizardAtStart, opening the window runs neither the wizard nor a job.
  EXPECT_TRUE(events.empty());
}

TEST_F(MainWindowTest, FinishedWizardRunsJobAtOnce) {
  job.wizardAtStart = 1;
  uiActions.runSetupWizard = [this](View&) {
    events.push_back("wizard");
    // A percentage of 100 is how the wizard's end tells the window that it was finished and not
    // cancelled. The window must set it back to 0 before the job starts, which the recorded text
    // proves.
    job.progressPercent = 100;
  };
  uiActions.runJob = [this](View&) {
    events.push_back("job, percent " + std::to_string(job.progressPercent.load()));
  };
  Open();
  EXPECT_EQ(events, (std::vector<std::string>{"wizard", "job, percent 0"}));
}

// The wizard returns without setting the percentage to 100, which counts as cancelled: the window
// stays open and takes over the job's values. The layout of 7 segments of 1 byte does not survive,
// because the source is laid out again by the selected preset: 3000000 bytes make 3 segments of
// 921600 and a last one of 235200.
TEST_F(MainWindowTest, CancelledWizardWindowShowsWhatJobHolds) {
  job.wizardAtStart = 1;
  const std::string path = WriteSource("movie.avi", 3000000);
  uiActions.runSetupWizard = [&](View&) {
    // What the pages left: a source, a layout of their own, Encrypt, removable media.
    CopyText(job.sourcePath, path.c_str());
    job.sourceReady = 1;
    job.splitting = 1;
    job.segmentCount = 7;
    job.segmentSize = 1;
    job.encrypt = 1;
    job.destinationMode = 0;
    job.removableMedia = 1;
    job.wizardAtStart = 0;
  };
  Open();
  EXPECT_EQ(Field(IDC_PATH_FIELD), path);
  EXPECT_EQ(Field(IDC_COUNT_FIELD), "4");
  EXPECT_EQ(job.segmentCount, 4u);
  EXPECT_EQ(job.lastSegmentSize, 235200u);
  EXPECT_EQ(JobLayoutProblem(), nullptr);
  EXPECT_TRUE(view.IsChecked(IDC_ENCRYPT));
  EXPECT_TRUE(view.IsEnabled(IDC_ENCRYPTION_FIELD));
  EXPECT_EQ(view.Selection(IDC_DESTINATION_LIST), 1);  // "Floppy"
  EXPECT_FALSE(view.IsChecked(IDC_SHOW_WIZARD));
  EXPECT_TRUE(view.IsEnabled(IDC_START));
  EXPECT_FALSE(view.IsEnabled(IDC_CHECK));
}

// The destination list after a cancelled wizard, and the job doing what it shows: removable
// media can show only as "Floppy" (a folder), so a named folder does not keep it.
TEST_F(MainWindowTest, CancelledWizardDestinationIsWhatTheListShows) {
  // The columns are the mode and media flag that the wizard leaves, the list entry expected, and
  // the flag expected once the window is open.
  const struct {
    uint32_t mode;
    uint32_t removable;
    int shown;
    uint32_t removableAfter;
  } cases[] = {
      {0, 0, 0, 0},
      {0, 1, 1, 1},  // "Floppy"
      {2, 0, 2, 0},
      {2, 1, 2, 0},  // "Named Folder" without media changes
  };
  for (const auto& c : cases) {
    // Each case needs a window of its own, because the wizard runs during Init. The action set
    // below refers to the current case and runs within this pass of the loop.
    MainWindowLogic window;
    MemoryView shown{&window};
    DeclareMainWindow(shown);
    job.wizardAtStart = 1;
    uiActions.runSetupWizard = [&](View&) {
      job.destinationMode = c.mode;
      job.removableMedia = c.removable;
    };
    shown.Init();
    EXPECT_EQ(shown.Selection(IDC_DESTINATION_LIST), c.shown) << c.mode << c.removable;
    EXPECT_EQ(job.removableMedia, c.removableAfter) << c.mode << c.removable;
  }
}

// The wizard calls the source ready, but the window inspects the path again and goes by what it
// finds. The click on the disabled Start must then do nothing.
TEST_F(MainWindowTest, CancelledWizardWithUnreadablePathLeavesNoSource) {
  job.wizardAtStart = 1;
  uiActions.runSetupWizard = [&](View&) {
    CopyText(job.sourcePath, ProgramPath("typed but missing.txt").c_str());
    job.sourceReady = 1;
  };
  Open();
  EXPECT_EQ(job.sourceReady, 0u);
  EXPECT_FALSE(view.IsEnabled(IDC_START));
  view.Click(IDC_START);
  EXPECT_TRUE(events.empty());
}

// A lone segment refused by the wizard's first page has had its notice; the window that opens
// after the wizard's Cancel does not show it again.
TEST_F(MainWindowTest, CancelledWizardDoesNotReportARefusedFileAgain) {
  job.wizardAtStart = 1;
  const std::string lone = ProgramPath("REPO0002.vlp");
  // Three bytes in a second segment, with no first one beside it: an inspection of this path would
  // give the "Cannot find first file!" notice.
  WriteBytes("REPO0002.vlp", {1, 2, 3});
  uiActions.runSetupWizard = [&](View&) {
    CopyText(job.sourcePath, lone.c_str());
    job.sourceReady = 0;
  };
  Open();
  EXPECT_TRUE(view.messagesShown.empty());
  EXPECT_EQ(job.sourceReady, 0u);
  EXPECT_FALSE(view.IsEnabled(IDC_START));
}

// Follows one start from the fields to the job. The settings are saved first, then the window is
// hidden, and only then does the job run; the replaced action records whether its owner is hidden
// at that moment.
TEST_F(MainWindowTest, StartTakesFieldsSavesHidesAndRunsJob) {
  const std::string path = OpenWithSource("report.doc", 1000000);
  view.Click(IDC_USE_DESCRIPTION);
  view.Type(IDC_DESCRIPTION_FIELD, "For the archive");
  view.Click(IDC_ENCRYPT);
  view.Type(IDC_ENCRYPTION_FIELD, "secret");
  // "BAT file" disables the description and encryption controls, yet Start still takes their texts
  // and ticks into the job, as the checks below show.
  view.Choose(IDC_METHOD_LIST, 1);
  view.Click(IDC_SHOW_WIZARD);
  uiActions.runJob = [this](View& owner) {
    events.push_back(&owner == &view && view.hidden ? "job, hidden" : "job, shown");
  };

  view.Click(IDC_START);
  EXPECT_EQ(events, (std::vector<std::string>{"save", "job, hidden"}));
  EXPECT_STREQ(job.description, "For the archive");
  EXPECT_EQ(job.outputFolder, desktop + "\\report");
  EXPECT_STREQ(job.encryptionString, "secret");
  EXPECT_EQ(job.sourcePath, path);
  EXPECT_EQ(job.rebuildMethod, 1u);
  EXPECT_EQ(job.wizardAtStart, 1u);
  EXPECT_EQ(job.encrypt, 1u);
  EXPECT_EQ(job.useDescription, 1u);
}

struct FieldLimitCase {
  const char* name;
  int control;
  size_t length;
  const char* notice;  // nullptr: the job starts
};
std::ostream& operator<<(std::ostream& out, const FieldLimitCase& c) {
  return out << c.name;
}

// Runs the start once for each field and length, on a window with a ready source, so that the
// length alone decides the outcome.
class StartFieldLimitTest : public MainWindowTest,
                            public ::testing::WithParamInterface<FieldLimitCase> {};

// A field longer than its buffer is refused, not cut; nothing is saved, hidden or run.
TEST_P(StartFieldLimitTest, RefusesTooLongField) {
  const FieldLimitCase& c = GetParam();
  OpenWithSource("report.doc", 1000000);
  // Typing in the path field is an edit and makes the source not ready, which would stop the start
  // before the length is looked at.
  view.Type(c.control, std::string(c.length, 'x'));
  job.sourceReady = 1;  // a long path can come from the command line without a new inspection
  view.Click(IDC_START);
  if (c.notice) {
    EXPECT_EQ(view.messagesShown, std::vector<std::string>{c.notice});
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(view.hidden);
  } else {
    EXPECT_TRUE(view.messagesShown.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"save", "job"}));
  }
}

// The cases come in pairs around each limit: 260 characters of path are refused and 259 start the
// job. The encryption and description texts are measured although the test ticks neither box.
INSTANTIATE_TEST_SUITE_P(
    Fields, StartFieldLimitTest,
    ::testing::Values(FieldLimitCase{"PathTooLong", IDC_PATH_FIELD, 260,
                                     "Path too long (at most 259 characters)"},
                      FieldLimitCase{"PathAtLimit", IDC_PATH_FIELD, 259, nullptr},
                      FieldLimitCase{"OutputTooLong", IDC_OUTPUT_FIELD, 270,
                                     "Output folder too long (at most 269 characters)"},
                      FieldLimitCase{"OutputAtLimit", IDC_OUTPUT_FIELD, 269, nullptr},
                      FieldLimitCase{"EncryptionTooLong", IDC_ENCRYPTION_FIELD, 250,
                                     "Encryption string too long (at most 249 characters)"},
                      FieldLimitCase{"EncryptionAtLimit", IDC_ENCRYPTION_FIELD, 249, nullptr},
                      FieldLimitCase{"DescriptionTooLong", IDC_DESCRIPTION_FIELD, 300,
                                     "Description too long (at most 299 characters)"},
                      FieldLimitCase{"DescriptionAtLimit", IDC_DESCRIPTION_FIELD, 299, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, StartRefusesWithoutSourceOrWithUnwritableLayout) {
  Open();
  view.Click(IDC_START);  // Enter with no source ready
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(view.messagesShown.empty());

  OpenWithSource("small.bin", 1000);
  // Two layouts that cannot be written: a count of 0, and 2000 segments for 1000 bytes, where 1000
  // / 2000 gives a full segment of 0 bytes. Each click is refused with its own notice, and the
  // window stays open for the next.
  view.Type(IDC_COUNT_FIELD, "0");
  view.Click(IDC_START);
  view.Type(IDC_COUNT_FIELD, "2000");  // more segments than bytes: full segments of 0 bytes
  view.Click(IDC_START);
  EXPECT_EQ(view.messagesShown,
            (std::vector<std::string>{"No segments to write", "Segment size is 0"}));
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(view.hidden);
}

// Cancel saves the settings but not all that the window shows: the method chosen here is dropped
// and stays 1 as loaded, while the tick for the wizard is kept. No job runs.
TEST_F(MainWindowTest, CancelSavesWithMethodAsLoaded) {
  job.rebuildMethod = 1;
  Open();
  view.Choose(IDC_METHOD_LIST, 0);
  view.Click(IDC_SHOW_WIZARD);
  view.Click(IDC_CANCEL);
  EXPECT_EQ(job.rebuildMethod, 1u);
  EXPECT_EQ(job.wizardAtStart, 1u);
  EXPECT_EQ(events, std::vector<std::string>{"save"});
  EXPECT_TRUE(view.ended);
  EXPECT_EQ(view.endResult, 0);
}

TEST_F(MainWindowTest, HelpOpensReadMeAndInfoShowsAbout) {
  Open();
  view.Click(IDC_HELP_BUTTON);
  // The file name is put straight behind the program folder, which therefore has to end with a
  // backslash, as SetUp sets it.
  EXPECT_EQ(view.documentsOpened, std::vector<std::string>{"C:\\Program Files\\Vlip\\ReadMe.htm"});

  std::vector<std::string> lines;
  // The lines are read while the message is being shown, since the request is one shared record
  // that a later message may fill again.
  view.onShowMessage = [&] {
    EXPECT_EQ(messageRequest.messageKind, kMessageAbout);
    for (const auto* line : {&messageRequest.messageLine1, &messageRequest.messageLine2,
                             &messageRequest.messageLine3, &messageRequest.messageLine4}) {
      // A line may be unset, and a std::string cannot be made from a null pointer, so a visible
      // mark stands for it.
      lines.push_back(line->load() ? line->load() : "(none)");
    }
  };
  view.Click(IDC_INFO);
  EXPECT_EQ(lines, (std::vector<std::string>{"Vlip 1.3", kCopyrightLine, "(none)",
                                             "File Splitting Utility."}));
}

// The inspection's own write of the path it has inspected is no edit: nothing is left to check.
TEST_F(MainWindowTest, ChosenFileIsInspectedAndLeavesNothingToCheck) {
  Open();
  const std::string first = WriteSource("first.bin", 5000);
  // The answers are used one for each click; the empty one stands for a dialog that was cancelled.
  view.fileChoices = {first, ""};
  view.Click(IDC_FILE_CHOOSE);
  EXPECT_EQ(job.sourceReady, 1u);
  EXPECT_EQ(Field(IDC_PATH_FIELD), first);
  EXPECT_FALSE(view.IsEnabled(IDC_CHECK));
  EXPECT_TRUE(view.IsEnabled(IDC_START));

  view.Click(IDC_FILE_CHOOSE);  // cancelled
  // After the cancelled dialog the earlier source stays in place and ready.
  EXPECT_EQ(job.sourcePath, first);
  EXPECT_EQ(job.sourceReady, 1u);
}

// "Check" disables itself; the keyboard focus that it had goes on first, so Tab and Return work.
TEST_F(MainWindowTest, CheckHandsTheFocusOnBeforeItIsDisabled) {
  Open();
  const std::string source = WriteSource("report.bin", 5000);
  // Typing a path does not inspect it; it only makes Check available, and the click then runs the
  // inspection.
  view.Type(IDC_PATH_FIELD, source);
  view.Click(IDC_CHECK);
  EXPECT_EQ(job.sourceReady, 1u);
  EXPECT_FALSE(view.IsEnabled(IDC_CHECK));
  // With the source accepted the next step is Start, which is enabled by then and so can take the
  // focus.
  EXPECT_EQ(view.Focused(), IDC_START);

  // A path that does not pass: the focus goes back to the path, to be mended.
  view.Type(IDC_PATH_FIELD, source + ".missing");
  view.Click(IDC_CHECK);
  EXPECT_EQ(job.sourceReady, 0u);
  EXPECT_FALSE(view.IsEnabled(IDC_CHECK));
  EXPECT_EQ(view.Focused(), IDC_PATH_FIELD);
}

// The keyboard goes through the path field on its way (Tab from "Choose..."): only an edit of the
// path takes the source back to "not checked".
TEST_F(MainWindowTest, TheFocusPassesThroughThePathAndAnEditAsksForCheck) {
  const std::string source = OpenWithSource("report.doc", 5000);
  view.Click(IDC_USE_DESCRIPTION);
  // Walks the focus into the path field and out again without a change; leaving the field must not
  // count as an edit.
  view.MoveFocus(IDC_FILE_CHOOSE);
  view.MoveFocus(IDC_PATH_FIELD);
  view.MoveFocus(IDC_USE_DESCRIPTION);
  EXPECT_EQ(job.sourceReady, 1u);
  EXPECT_TRUE(view.IsEnabled(IDC_START));
  EXPECT_FALSE(view.IsEnabled(IDC_CHECK));
  // Options of three kinds stand for the rest of the window, which an unchecked source would
  // disable.
  for (int option : {IDC_USE_DESCRIPTION, IDC_SIZE_FIELD, IDC_DESTINATION_LIST}) {
    EXPECT_TRUE(view.IsEnabled(option)) << option;
  }

  // One added character is enough: the source is no longer ready, Start goes off and Check comes
  // on.
  view.TypeKeys(IDC_PATH_FIELD, source + "x");
  EXPECT_EQ(job.sourceReady, 0u);
  EXPECT_FALSE(view.IsEnabled(IDC_START));
  EXPECT_TRUE(view.IsEnabled(IDC_CHECK));
  // A ticked box is disabled while its text field stays live.
  EXPECT_FALSE(view.IsEnabled(IDC_USE_DESCRIPTION));
  EXPECT_TRUE(view.IsEnabled(IDC_DESCRIPTION_FIELD));

  const std::string other = WriteSource("other.bin", 7000);
  view.Type(IDC_PATH_FIELD, other);
  view.Click(IDC_CHECK);
  EXPECT_EQ(job.sourcePath, other);
  EXPECT_EQ(job.sourceSize, 7000u);
  EXPECT_TRUE(view.IsEnabled(IDC_START));

  // 260 characters are one too many. The path is refused before it reaches the job, which keeps
  // the last one that passed.
  view.Type(IDC_PATH_FIELD, std::string(260, 'p'));
  view.Click(IDC_CHECK);
  EXPECT_EQ(view.messagesShown, std::vector<std::string>{"Path too long (at most 259 characters)"});
  EXPECT_EQ(job.sourcePath, other);
}

// A count of 3 splits 10000000 bytes evenly: 3333333 each, with the odd byte in the last segment.
// The size field can show only whole KB, 3255. When it gets the focus, that text becomes the
// layout: 3255 * 1024 = 3333120, three of which leave 640 bytes, so a fourth segment is needed.
TEST_F(MainWindowTest, SizeFieldFocusAfterCountEntryRaisesCount) {
  OpenWithSource("big.bin", 10000000);
  view.Type(IDC_COUNT_FIELD, "3");
  EXPECT_EQ(job.segmentSize, 3333333u);
  EXPECT_EQ(job.lastSegmentSize, 3333334u);
  EXPECT_EQ(Field(IDC_SIZE_FIELD), "3255");
  view.Focus(IDC_SIZE_FIELD);
  EXPECT_EQ(job.segmentSize, 3333120u);
  EXPECT_EQ(job.segmentCount, 4u);
  EXPECT_EQ(job.lastSegmentSize, 640u);
  EXPECT_EQ(Field(IDC_COUNT_FIELD), "4");
}

TEST_F(MainWindowTest, PresetListFocusReappliesPreset) {
  OpenWithSource("report.doc", 1000000);
  view.Type(IDC_SIZE_FIELD, "100");
  // 100 KB are 102400 bytes, so 1000000 bytes need 10 segments. This proves that the typed size
  // was in force before the preset is applied again.
  ASSERT_EQ(job.segmentCount, 10u);
  // The focus alone applies the preset that is still selected; no new choice is made in the list.
  view.Focus(IDC_PRESET_LIST);
  EXPECT_EQ(Field(IDC_SIZE_FIELD), "900");
  EXPECT_EQ(Field(IDC_COUNT_FIELD), "2");
  EXPECT_EQ(job.segmentSize, 921600u);
  EXPECT_EQ(job.lastSegmentSize, 78400u);
}

// In a join the count belongs to the set and comes from its header. Each of the three ways that
// change the layout of a split is tried, and the 3 must stay.
TEST_F(MainWindowTest, JoinKeepsHeaderCountWhateverLayoutFieldsSay) {
  Open();
  WriteFirstSegment("ABCD0001.vlp");
  view.Drop(ProgramPath("ABCD0001.vlp"));
  ASSERT_EQ(job.splitting, 0u);
  view.Focus(IDC_SIZE_FIELD);
  view.Type(IDC_COUNT_FIELD, "9");
  view.Focus(IDC_PRESET_LIST);
  EXPECT_EQ(job.segmentCount, 3u);
}

// A set from an earlier Windows version: its Windows-1252 description grows past 299 bytes as
// UTF-8. The join shows it whole and starts, as it does with any other description.
TEST_F(MainWindowTest, JoinStartsWithAConvertedDescriptionLongerThanASplitMayWrite) {
  Open();
  HeaderSpec spec;
  spec.descriptionFlag = 1;
  // 10 accented letters and 285 plain ones are 295 bytes in the header. Each accented letter takes
  // two bytes in UTF-8, so the converted text has 20 + 285 = 305, more than the 299 that a split
  // accepts.
  spec.description = std::string(10, '\xE9') + std::string(285, 'a');
  WriteFirstSegment("ABCD0001.vlp", spec);
  view.Drop(ProgramPath("ABCD0001.vlp"));
  ASSERT_EQ(job.splitting, 0u);
  std::string converted;
  for (int letter = 0; letter < 10; ++letter) converted += "\xC3\xA9";
  converted += std::string(285, 'a');
  ASSERT_EQ(Field(IDC_DESCRIPTION_FIELD), converted);

  // The limit on the description guards what a split writes; a join only shows the text, so Start
  // must go through without a notice.
  view.Click(IDC_START);
  EXPECT_TRUE(view.messagesShown.empty());
  EXPECT_EQ(events, (std::vector<std::string>{"save", "job"}));
  EXPECT_EQ(std::string(job.description), converted);
}

TEST_F(MainWindowTest, MethodListAndCheckBoxes) {
  OpenWithSource("report.doc", 5000);
  view.Click(IDC_ENCRYPT);
  EXPECT_EQ(job.encrypt, 1u);
  EXPECT_TRUE(view.IsEnabled(IDC_ENCRYPTION_FIELD));
  // A BAT file set has no place for a description or encryption here, so both boxes and both
  // fields are disabled, even the encryption field whose box is ticked.
  view.Choose(IDC_METHOD_LIST, 1);
  for (int control :
       {IDC_USE_DESCRIPTION, IDC_DESCRIPTION_FIELD, IDC_ENCRYPT, IDC_ENCRYPTION_FIELD}) {
    EXPECT_FALSE(view.IsEnabled(control)) << control;
  }
  // Going back to "Vlip" restores each field by its own box: the encryption field comes alive
  // because Encrypt is still ticked, and the description field waits for its tick.
  view.Choose(IDC_METHOD_LIST, 0);
  EXPECT_TRUE(view.IsEnabled(IDC_USE_DESCRIPTION));
  EXPECT_TRUE(view.IsEnabled(IDC_ENCRYPT));
  EXPECT_TRUE(view.IsEnabled(IDC_ENCRYPTION_FIELD));
  EXPECT_FALSE(view.IsEnabled(IDC_DESCRIPTION_FIELD));
  view.Click(IDC_USE_DESCRIPTION);
  EXPECT_EQ(job.useDescription, 1u);
  EXPECT_TRUE(view.IsEnabled(IDC_DESCRIPTION_FIELD));
  EXPECT_EQ(job.rebuildMethod, 0u);  // taken only at Start
}

TEST_F(MainWindowTest, DroppedFolderBecomesOutputOnlyWithSource) {
  // Mode 0 is the plain "Folder" entry, so the source dropped later does not add a folder of its
  // own to the output.
  job.destinationMode = 0;
  Open();
  // A name without a "." is taken as a folder by its form alone. With no source ready the drop
  // changes nothing.
  view.Drop("C:\\tools\\README");
  EXPECT_EQ(Field(IDC_OUTPUT_FIELD), desktop);

  // The same drop counts once a source is ready, and sets both the field and the job's folder.
  OpenWithSource("report.doc", 5000);
  view.Drop("C:\\tools\\README");
  EXPECT_EQ(Field(IDC_OUTPUT_FIELD), "C:\\tools\\README");
  EXPECT_STREQ(job.outputFolder, "C:\\tools\\README");
}

TEST_F(MainWindowTest, DroppedNamesThatAreRefused) {
  const std::string path = OpenWithSource("report.doc", 5000);
  // A folder with a "." goes to the inspection, which cannot open it as a file.
  std::filesystem::create_directory(Path("my.dir"));
  view.Drop(ProgramPath("my.dir"));
  EXPECT_EQ(Field(IDC_PATH_FIELD), path);
  EXPECT_EQ(job.sourceReady, 1u);

  // A name longer than the drop buffer is refused whole rather than cut to another name.
  view.Drop(std::string(124, 'n') + ".txt");
  EXPECT_EQ(view.messagesShown, std::vector<std::string>{"Name too long (at most 127 characters)"});
  EXPECT_EQ(Field(IDC_PATH_FIELD), path);

  // 127 characters are taken.
  const std::string name = std::string(123, 'n') + ".bin";
  WriteSource(name, 100);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder());
  view.Drop(name);
  // Put back at once, as the current folder is shared by the whole process and this one is about
  // to be removed.
  std::filesystem::current_path(previous);
  EXPECT_EQ(job.sourceSize, 100u);
}

}  // namespace
