// Source inspection on the main window: both branches, what they leave in the job state and the
// window, and the files they refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Sizing.h"
#include "engine/Text.h"
#include "platform/Faults.h"
#include "resources/resource.h"
#include "tests/support/LargeSource.h"
#include "tests/ui/UiFixture.h"
#include "ui/Inspection.h"
#include "ui/JobState.h"
#include "ui/MainWindow.h"
#include "ui/MessageRequest.h"
#include "ui/SizingFields.h"

namespace {

// Gives each test an initialised main window over an empty test folder. Inspect runs one file
// through the inspection, and Take records the visible state before and after, so that a test can
// show that a refused file changed nothing.
class InspectionTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    job.destinationMode = 2;  // named folder, as without a settings file
    // The controls must be declared before Init, which fills them through the window's logic.
    DeclareMainWindow(view);
    view.Init();
  }

  void Inspect(const std::string& path) {
    // InspectSource takes only the view; the path to look at reaches it through the job state.
    CopyText(job.sourcePath, path.c_str());
    InspectSource(view);
  }

  // The window and job state that a refused or ignored file must leave as they were.
  struct Snapshot {
    std::string path, display, start, output, size, count;
    uint32_t ready, splitting, segmentCount, segmentSize;
    std::string base, name;
    // A field added to Snapshot must be added here and in Take as well, or a change to it goes
    // unseen.
    bool operator==(const Snapshot& o) const {
      return path == o.path && display == o.display && start == o.start && output == o.output &&
             size == o.size && count == o.count && ready == o.ready && splitting == o.splitting &&
             segmentCount == o.segmentCount && segmentSize == o.segmentSize && base == o.base &&
             name == o.name;
    }
  };
  // The values follow the declaration order of Snapshot. Neighbours share a type, so two swapped
  // lines would still compile and only the meaning of a failed comparison would be wrong. The
  // job's sourcePath is left out on purpose, since Inspect itself overwrites it.
  Snapshot Take() const {
    return {view.FieldText(IDC_PATH_FIELD),
            view.FieldText(IDC_SIZE_DISPLAY),
            view.FieldText(IDC_START),
            view.FieldText(IDC_OUTPUT_FIELD),
            view.FieldText(IDC_SIZE_FIELD),
            view.FieldText(IDC_COUNT_FIELD),
            job.sourceReady,
            job.splitting,
            job.segmentCount,
            job.segmentSize,
            job.segmentBase,
            job.sourceName};
  }

  // Declared before the view, which holds a pointer to it: members are built in this order and
  // destroyed in reverse, so the logic outlives the view.
  MainWindowLogic logic;
  MemoryView view{&logic};
};

// The description is ticked and filled first, to show that a new source clears both the box and
// the text. The named folder takes the file name up to its first dot: "report.final.doc" gives
// "report", not "report.final".
TEST_F(InspectionTest, SourceToSplitFillsWindowAndLayout) {
  view.Click(IDC_USE_DESCRIPTION);
  view.Type(IDC_DESCRIPTION_FIELD, "old text");
  const std::string path = WriteSource("report.final.doc", 1000000);
  Inspect(path);

  EXPECT_EQ(job.sourceReady, 1u);
  EXPECT_EQ(job.splitting, 1u);
  EXPECT_EQ(job.sourceSize, 1000000u);
  EXPECT_EQ(job.useDescription, 0u);
  EXPECT_EQ(view.FieldText(IDC_SIZE_DISPLAY), "1000000");
  EXPECT_EQ(view.FieldText(IDC_PATH_FIELD), path);
  EXPECT_EQ(view.FieldText(IDC_START), "Go Vlip!");
  EXPECT_TRUE(view.IsEnabled(IDC_START));
  EXPECT_EQ(view.FieldText(IDC_DESCRIPTION_FIELD), "");
  EXPECT_FALSE(view.IsChecked(IDC_USE_DESCRIPTION));
  EXPECT_EQ(view.FieldText(IDC_OUTPUT_FIELD), desktop + "\\report");
  EXPECT_STREQ(job.outputFolder, (desktop + "\\report").c_str());
  EXPECT_STREQ(job.sourceName, "report.final.doc");
  EXPECT_TRUE(messageRequest.messageLine2 == nullptr);
}

// The expected fields are texts as shown in the window, with the size in units of 1024 bytes; the
// last three numbers are bytes as the job holds them.
struct PresetCase {
  const char* name;
  uint32_t sourceSize;
  int preset;
  const char* countField;
  const char* sizeField;
  uint32_t segmentCount, segmentSize, lastSegmentSize;
};
std::ostream& operator<<(std::ostream& out, const PresetCase& c) {
  return out << c.name;
}

// Adds the parameter through WithParamInterface because the fixture is a testing::Test already;
// TestWithParam would bring in a second one.
class InspectionPresetTest : public InspectionTest,
                             public ::testing::WithParamInterface<PresetCase> {};

TEST_P(InspectionPresetTest, AppliesSelectedPreset) {
  const PresetCase& c = GetParam();
  // The preset is selected before the inspection, which lays out the new source by whatever the
  // list shows.
  view.SetSelection(IDC_PRESET_LIST, c.preset);
  Inspect(WriteSource("source.bin", c.sourceSize));
  EXPECT_EQ(view.FieldText(IDC_COUNT_FIELD), c.countField);
  EXPECT_EQ(view.FieldText(IDC_SIZE_FIELD), c.sizeField);
  EXPECT_EQ(job.segmentCount, c.segmentCount);
  EXPECT_EQ(job.segmentSize, c.segmentSize);
  EXPECT_EQ(job.lastSegmentSize, c.lastSegmentSize);
  EXPECT_EQ(job.sourceReady, 1u);
}

// A source that fills several segments leaves the rest to the last: 3000000 - 2 * 1433600 =
// 132800. For a single segment the size is the source rounded up to whole KB, so 500000 bytes show
// as 489 and give 489 * 1024 = 500736, while the last segment keeps the true 500000.
INSTANTIATE_TEST_SUITE_P(
    Presets, InspectionPresetTest,
    ::testing::Values(
        PresetCase{"EMailTwoSegments", 1000000, 0, "2", "900", 2, 921600, 78400},
        PresetCase{"EMailLargerThanSource", 500000, 0, "1", "489", 1, 500736, 500000},
        PresetCase{"FloppyThreeSegments", 3000000, 1, "3", "1400", 3, 1433600, 132800},
        PresetCase{"DvdAlwaysOneSegment", 2000000, 8, "1", "1954", 1, 2000896, 2000000}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty file, a missing one and a folder are all passed over in silence. One snapshot serves
// the three, because each of them must leave the state as it was at the start.
TEST_F(InspectionTest, IgnoresFilesThatCannotBeSplit) {
  const Snapshot before = Take();
  Inspect(WriteSource("empty.txt", 0));
  EXPECT_TRUE(Take() == before);
  Inspect(ProgramPath("missing.txt"));
  EXPECT_TRUE(Take() == before);
  std::filesystem::create_directory(Path("my.dir"));
  Inspect(ProgramPath("my.dir"));
  EXPECT_TRUE(Take() == before);
  EXPECT_TRUE(view.messagesShown.empty());
}

TEST_F(InspectionTest, SourceAboveTheLargestIsRefusedOneOf4GiBIsTaken) {
  // No file system here holds a file of 9999 segments of 4,000,000,000 bytes and one byte more:
  // a sparse file of 4 GiB is reported as that large.
  const uint64_t size = kLargeSourceSize;
  std::ofstream(Path("huge.bin")).close();
  std::filesystem::resize_file(Path("huge.bin"), size);
  // The fault adds to the size that the platform reports: size + (kLargestSource + 1 - size) is
  // exactly one byte above the limit.
  platform::Faults().addedFileSize = kLargestSource + 1 - size;
  const Snapshot before = Take();
  Inspect(ProgramPath("huge.bin"));
  EXPECT_TRUE(Take() == before);
  ASSERT_EQ(view.messagesShown.size(), 1u);
  EXPECT_EQ(view.messagesShown[0],
            "Source too large: a set holds at most 9999 segments of 4,000,000,000 bytes");
  EXPECT_EQ(messageRequest.messageKind, kMessageNotice);

  // With the addition gone the same file shows its real size. 4295090753 lies above 4294967295, so
  // a size cut to 32 bits would show as 123457. In segments of 921600 bytes it fills 4660 and
  // leaves 434753 bytes for one more, which makes 4661.
  platform::Faults().addedFileSize = 0;
  Inspect(ProgramPath("huge.bin"));
  EXPECT_EQ(job.sourceReady, 1u);
  EXPECT_EQ(job.sourceSize, size);
  EXPECT_EQ(view.FieldText(IDC_SIZE_DISPLAY), "4295090753");
  EXPECT_EQ(job.segmentCount, 4661u);  // 900 KB segments
  EXPECT_EQ(JobLayoutProblem(), nullptr);
}

// The third segment is chosen but holds only 20 filler bytes, so everything the job learns must
// come from the header of the first, found through the common base.
TEST_F(InspectionTest, SegmentLoadsHeaderOfFirstSegment) {
  HeaderSpec spec;
  spec.count = 3;
  spec.descriptionFlag = 1;
  spec.description = "Quarterly figures";
  spec.sourceName = "report.doc";
  WriteFirstSegment("ABCD0001.vlp", spec);
  WriteSource("ABCD0003.vlp", 20);
  const std::string output = view.FieldText(IDC_OUTPUT_FIELD);
  // Values that the header must not touch: the segment size and the Encrypt choice are set
  // beforehand and checked again after the join is loaded.
  job.segmentSize = 12345;
  job.encrypt = 1;

  Inspect(ProgramPath("ABCD0003.vlp"));
  EXPECT_EQ(job.sourceReady, 1u);
  EXPECT_EQ(job.splitting, 0u);
  // The base is the chosen path without its four-digit number and its extension: "ABCD0003.vlp"
  // gives "ABCD", still with the folder in front.
  EXPECT_EQ(job.segmentBase, ProgramPath("ABCD"));
  EXPECT_EQ(job.segmentCount, 3u);
  EXPECT_EQ(job.useDescription, 1u);
  EXPECT_STREQ(job.description, "Quarterly figures");
  EXPECT_STREQ(job.sourceName, "report.doc");
  EXPECT_EQ(job.sourceSize, 0x4240u);
  EXPECT_EQ(job.creationTime, spec.creationTime);
  EXPECT_EQ(job.lastAccessTime, spec.lastAccessTime);
  EXPECT_EQ(job.lastWriteTime, spec.lastWriteTime);
  EXPECT_EQ(job.sourceAttributes, 0x20u);
  EXPECT_EQ(job.segmentSize, 12345u);
  EXPECT_EQ(view.FieldText(IDC_SIZE_DISPLAY), "XXX");
  EXPECT_EQ(view.FieldText(IDC_START), "Go UnVlip!");
  EXPECT_EQ(view.FieldText(IDC_PATH_FIELD), ProgramPath("ABCD0003.vlp"));
  EXPECT_EQ(view.FieldText(IDC_DESCRIPTION_FIELD), "Quarterly figures");
  EXPECT_TRUE(view.IsChecked(IDC_USE_DESCRIPTION));
  EXPECT_TRUE(view.IsChecked(IDC_ENCRYPT));
  // A join leaves the output folder alone, unlike a source to split, which appends a folder named
  // after itself in this destination mode.
  EXPECT_EQ(view.FieldText(IDC_OUTPUT_FIELD), output);
  EXPECT_TRUE(view.IsEnabled(IDC_START));
  EXPECT_FALSE(view.IsEnabled(IDC_SIZE_FIELD));
}

// The header carries a text, but its flag decides: the field that the user had typed in is emptied
// and the header's text is not shown.
TEST_F(InspectionTest, DescriptionFlagZeroEmptiesTheField) {
  HeaderSpec spec;
  spec.description = "not to be shown";
  WriteFirstSegment("ABCD0001.vlp", spec);
  view.Type(IDC_DESCRIPTION_FIELD, "typed");
  Inspect(ProgramPath("ABCD0001.vlp"));
  EXPECT_EQ(job.sourceReady, 1u);
  EXPECT_EQ(view.FieldText(IDC_DESCRIPTION_FIELD), "");
  EXPECT_FALSE(view.IsChecked(IDC_USE_DESCRIPTION));
}

// A set of the plain kind says nothing of the 1.3 cipher: the user's choice stands, and Encrypt
// stays live so that it can be ticked or unticked for the set.
TEST_F(InspectionTest, SegmentAfterSourceKeepsEncryptChoice) {
  Inspect(WriteSource("report.doc", 5000));
  view.Click(IDC_ENCRYPT);
  // An ASSERT, because the rest of the test means nothing unless the tick has reached the job
  // before the segment is inspected.
  ASSERT_EQ(job.encrypt, 1u);
  WriteFirstSegment("repo0001.vlp");
  Inspect(ProgramPath("repo0001.vlp"));
  EXPECT_EQ(job.splitting, 0u);
  EXPECT_EQ(job.encrypt, 1u);
  EXPECT_TRUE(view.IsChecked(IDC_ENCRYPT));
  EXPECT_TRUE(view.IsEnabled(IDC_ENCRYPTION_FIELD));
  EXPECT_TRUE(view.IsEnabled(IDC_ENCRYPT));
  view.Click(IDC_ENCRYPT);
  EXPECT_EQ(job.encrypt, 0u);
  EXPECT_FALSE(view.IsEnabled(IDC_ENCRYPTION_FIELD));
}

// A source is made ready first, so that the snapshot holds real values and a state that was merely
// reset would be noticed.
TEST_F(InspectionTest, MissingFirstSegmentGivesNoticeAndChangesNothing) {
  Inspect(WriteSource("report.doc", 5000));
  const Snapshot before = Take();
  // Segment 3 exists, but no ABCD0001.vlp does, and a join cannot start without that header.
  WriteSource("ABCD0003.vlp", 20);
  Inspect(ProgramPath("ABCD0003.vlp"));
  EXPECT_TRUE(Take() == before);
  ASSERT_EQ(view.messagesShown.size(), 1u);
  EXPECT_EQ(view.messagesShown[0], "Cannot find first file!");
  EXPECT_EQ(messageRequest.messageKind, kMessageNotice);
}

// A first segment that is there but cannot be opened is not "not found": the notice says why.
TEST_F(InspectionTest, FirstSegmentInUseGivesItsReasonAndChangesNothing) {
  Inspect(WriteSource("report.doc", 5000));
  const Snapshot before = Take();
  WriteFirstSegment("ABCD0001.vlp");
  platform::OpenOptions writing;  // a job still writing the set
  writing.access = platform::Access::ReadWrite;
  // The handle stays open until the test ends, so the inspection meets a file that another holder
  // has open for writing.
  platform::File otherJob = platform::File::Open(ProgramPath("ABCD0001.vlp"), writing);
  ASSERT_TRUE(otherJob.IsOpen());
  Inspect(ProgramPath("ABCD0001.vlp"));
  EXPECT_TRUE(Take() == before);
  ASSERT_EQ(view.messagesShown.size(), 1u);
  EXPECT_EQ(view.messagesShown[0], "Cannot open first file! The file is in use by another process");
}

// A loaded join must survive each bad first segment that follows, whether that one is ignored or
// reported.
TEST_F(InspectionTest, UnacceptableFirstSegmentsLeaveAReadySetAlone) {
  WriteFirstSegment("ABCD0001.vlp");
  Inspect(ProgramPath("ABCD0001.vlp"));
  ASSERT_EQ(job.sourceReady, 1u);
  const Snapshot before = Take();
  // Kept apart because Snapshot does not hold the times, which a header read too early would
  // overwrite.
  const uint64_t creation = job.creationTime;

  // Wrong magic: ignored without a word, and the ready set keeps its own base.
  std::vector<uint8_t> wrongMagic = HeaderBytes(HeaderSpec());
  // One changed byte in the magic is enough to make the file no segment at all, so no notice is
  // due.
  wrongMagic[0] = 'v';
  WriteBytes("WXYZ0001.vlp", wrongMagic);
  Inspect(ProgramPath("WXYZ0001.vlp"));
  EXPECT_TRUE(Take() == before);
  EXPECT_TRUE(view.messagesShown.empty());

  // Headers that could not be joined safely: told, and nothing taken from them.
  HeaderSpec noSegments;
  noSegments.count = 0;
  WriteFirstSegment("NONE0001.vlp", noSegments);
  HeaderSpec escaping;
  // A source name with folders in it would lead the joined file out of the output folder. The
  // creation time of 7 is a marker: it would show in the job if a header were copied before it was
  // checked.
  escaping.sourceName = "..\\..\\evil.exe";
  escaping.creationTime = 7;
  WriteFirstSegment("EVIL0001.vlp", escaping);
  for (const char* name : {"NONE0001.vlp", "EVIL0001.vlp"}) {
    Inspect(ProgramPath(name));
    EXPECT_TRUE(Take() == before) << name;
    EXPECT_EQ(job.creationTime, creation) << name;
  }
  // The notices gather over the loop, so their order is that of the names: the zero count first,
  // then the file name.
  ASSERT_EQ(view.messagesShown.size(), 2u);
  EXPECT_EQ(view.messagesShown[0], "Invalid segment count");
  EXPECT_EQ(view.messagesShown[1], "Invalid file name in set");
}

// The name is still read from a header that breaks off behind it. Of the fields past the cut, size
// and attributes come out as 0, while the creation time keeps the 99 that the job held before.
TEST_F(InspectionTest, FirstSegmentShorterThanHeaderKeepsWideFields) {
  job.creationTime = 99;
  std::vector<uint8_t> bytes = HeaderBytes(HeaderSpec());
  bytes.resize(611);  // ends after the source name
  WriteBytes("ABCD0001.vlp", bytes);
  Inspect(ProgramPath("ABCD0001.vlp"));
  EXPECT_EQ(job.sourceReady, 1u);
  EXPECT_STREQ(job.sourceName, "report.doc");
  EXPECT_EQ(job.sourceSize, 0u);
  EXPECT_EQ(job.sourceAttributes, 0u);
  EXPECT_EQ(job.creationTime, 99u);
}

struct ClassifyCase {
  const char* name;
  const char* chosen;     // the file chosen, in the test folder
  const char* firstFile;  // written as a valid first segment, or nullptr
  uint32_t splitting;
  const char* base;  // segmentBase for a join
};
std::ostream& operator<<(std::ostream& out, const ClassifyCase& c) {
  return out << c.name;
}

class ClassifyTest : public InspectionTest, public ::testing::WithParamInterface<ClassifyCase> {};

// Classification looks at the last four characters only, lowered; names too short to hold a
// segment number are sources.
TEST_P(ClassifyTest, DecidesModeFromName) {
  const ClassifyCase& c = GetParam();
  if (c.firstFile) WriteFirstSegment(c.firstFile);
  // When the chosen file is itself the first segment, it is not written again: filler bytes would
  // replace its valid header.
  if (!c.firstFile || std::string(c.firstFile) != c.chosen) WriteSource(c.chosen, 3000);
  // A short name is inspected as written, relative to the current folder.
  const std::filesystem::path previous = std::filesystem::current_path();
  // The current folder belongs to the whole process, so it is put back right after the inspection,
  // before any check and before TearDown removes the test folder.
  std::filesystem::current_path(folder());
  Inspect(c.chosen);
  std::filesystem::current_path(previous);
  EXPECT_EQ(job.sourceReady, 1u);
  EXPECT_EQ(job.splitting, c.splitting);
  // The base has a meaning for a join only; the empty strings in the split cases are not compared.
  if (c.splitting == 0) {
    EXPECT_STREQ(job.segmentBase, c.base);
  }
}

// "PHOTO0002.VLP" ends in ".vlp" once lowered and loses its last eight characters, which leaves
// "PHOTO". "x.vlp5" ends in "vlp5" and is a source. "a.vlp" has the extension but only one
// character before it, too few for a four-digit number.
INSTANTIATE_TEST_SUITE_P(
    Names, ClassifyTest,
    ::testing::Values(ClassifyCase{"UpperCaseExtension", "PHOTO0002.VLP", "PHOTO0001.vlp", 0,
                                   "PHOTO"},
                      ClassifyCase{"LowerCaseFirst", "ABCD0001.vlp", "ABCD0001.vlp", 0, "ABCD"},
                      ClassifyCase{"ExtensionNotLast", "x.vlp5", nullptr, 1, ""},
                      ClassifyCase{"TooShortForANumber", "a.vlp", nullptr, 1, ""},
                      ClassifyCase{"BareExtension", ".vlp", nullptr, 1, ""},
                      ClassifyCase{"ShorterThanExtension", "ab", nullptr, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The wizard's first page has only the path field: everything else goes nowhere.
TEST_F(InspectionTest, WorksOnWindowWithOnlyPathField) {
  // This view has one control and no logic behind it, so writes to the size, count or button
  // fields find no control and must do no harm.
  MemoryView page;
  page.Add(IDC_PATH_FIELD);
  CopyText(job.sourcePath, WriteSource("report.doc", 5000).c_str());
  InspectSource(page);
  EXPECT_EQ(job.sourceReady, 1u);
  EXPECT_EQ(page.FieldText(IDC_PATH_FIELD), job.sourcePath);
  EXPECT_EQ(page.Tooltip(IDC_PATH_FIELD), "File to be Vlipped");

  // Neither this segment nor the first of its set was written, so the notice must reach this small
  // window too.
  CopyText(job.sourcePath, ProgramPath("ABCD0002.vlp").c_str());
  InspectSource(page);
  ASSERT_EQ(page.messagesShown.size(), 1u);
  EXPECT_EQ(page.messagesShown[0], "Cannot find first file!");
}

}  // namespace
