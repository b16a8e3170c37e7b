/*
 * Checks that LoadSettings and SaveSettings keep to one fixed file layout and hold up against
 * files that are missing, short, overlong, locked or filled with odd values. The helpers build the
 * expected bytes independently of the code under test, and the tests compare them with the file in
 * a temporary folder. Both calls find the file through settings.programFolder, which the fixture
 * sets and which loading must never change. Two parameterized suites cover files cut at various
 * lengths and option words out of range.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "engine/Text.h"
#include "platform/Faults.h"
#include "platform/Files.h"
#include "tests/support/TempFolder.h"

namespace {

// Least significant byte first, whatever the host's order: 0x11223344 becomes 44 33 22 11.
std::vector<uint8_t> Number(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// Pads with zeros up to the width; a text as long as the field or longer fills it and leaves no
// terminator.
std::vector<uint8_t> Field(const std::string& text, size_t width) {
  std::vector<uint8_t> bytes(width, 0);
  std::memcpy(bytes.data(), text.data(), std::min(text.size(), width));
  return bytes;
}

// A settings file as the program writes it.
std::vector<uint8_t> SettingsFile(const std::string& mark, uint32_t wizard, uint32_t rebuild,
                                  uint32_t destination, const std::string& sourcePath,
                                  const std::string& programFolder) {
  // The mark must be 8 characters, or everything after it shifts. The words then stand at 8, 12
  // and 16, the source path at 20 and the program folder at 330, 508 bytes in all.
  std::vector<uint8_t> bytes(mark.begin(), mark.end());
  for (const auto& part : {Number(wizard), Number(rebuild), Number(destination),
                           Field(sourcePath, 310), Field(programFolder, 178)}) {
    bytes.insert(bytes.end(), part.begin(), part.end());
  }
  return bytes;
}

class SettingsTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // Without this, loading and saving would not look in the temporary folder. The trailing
    // backslash is needed because the file name is appended directly.
    ASSERT_TRUE(CopyText(settings.programFolder, (ProgramPath() + "\\").c_str()));
  }
  std::vector<uint8_t> Saved() const { return ReadBytes(kSettingsFileName); }
  SettingsImage settings;
};

TEST_F(SettingsTest, MissingFileGivesDefaults) {
  LoadSettings(&settings);
  EXPECT_EQ(settings.wizardAtStart, 1u);
  EXPECT_EQ(settings.rebuildMethod, 0u);
  EXPECT_EQ(settings.destinationMode, 2u);
  EXPECT_STREQ(settings.sourcePath, "");
}

TEST_F(SettingsTest, SaveWritesTheFileLayout) {
  settings.wizardAtStart = 1;
  settings.rebuildMethod = 0x11223344;  // shows the byte order
  settings.destinationMode = 2;
  CopyText(settings.sourcePath, "C:\\My Files\\report.doc");
  ASSERT_TRUE(SaveSettings(settings));
  EXPECT_EQ(Saved(), SettingsFile("VLIP1302", 1, 0x11223344, 2, "C:\\My Files\\report.doc",
                                  settings.programFolder));
}

TEST_F(SettingsTest, SaveLoadSaveKeepsTheSettings) {
  settings.wizardAtStart = 0;
  settings.rebuildMethod = 1;
  settings.destinationMode = 0;
  CopyText(settings.sourcePath, "D:\\a b\\c.vlp");
  ASSERT_TRUE(SaveSettings(settings));
  const std::vector<uint8_t> first = Saved();
  ASSERT_EQ(first.size(), kSettingsFileLength);

  // Kept aside because the reset below clears the folder, and without it LoadSettings could not
  // find the file just saved.
  const std::string folder = settings.programFolder;
  settings = SettingsImage();
  CopyText(settings.programFolder, folder.c_str());
  LoadSettings(&settings);
  EXPECT_EQ(settings.wizardAtStart, 0u);
  EXPECT_EQ(settings.rebuildMethod, 1u);
  EXPECT_EQ(settings.destinationMode, 0u);
  EXPECT_STREQ(settings.sourcePath, "D:\\a b\\c.vlp");

  ASSERT_TRUE(SaveSettings(settings));
  const std::vector<uint8_t> second = Saved();
  ASSERT_EQ(second.size(), kSettingsFileLength);
  // The first 330 bytes are the mark, the three words and the source path, all that stands before
  // the program folder.
  EXPECT_TRUE(std::equal(first.begin(), first.begin() + 330, second.begin()));
}

TEST_F(SettingsTest, MarkIsNotChecked) {
  WriteBytes(kSettingsFileName, SettingsFile("NOTVLIP!", 0, 1, 0, "C:\\x.doc", ""));
  LoadSettings(&settings);
  EXPECT_EQ(settings.wizardAtStart, 0u);
  EXPECT_EQ(settings.rebuildMethod, 1u);
  EXPECT_STREQ(settings.sourcePath, "C:\\x.doc");
}

// A file of no bytes is not a missing one: the defaults 1, 0 and 2 are not applied. It replaces
// nothing, so the zeros are those of the fresh image.
TEST_F(SettingsTest, EmptyFileGivesZerosNotDefaults) {
  WriteBytes(kSettingsFileName, {});
  LoadSettings(&settings);
  EXPECT_EQ(settings.wizardAtStart, 0u);
  EXPECT_EQ(settings.rebuildMethod, 0u);
  EXPECT_EQ(settings.destinationMode, 0u);
  EXPECT_STREQ(settings.sourcePath, "");
}

TEST_F(SettingsTest, StoredProgramFolderIsNotApplied) {
  // The folder was moved with its settings file: the settings load, the folder stays, and the
  // next save goes where the file was found.
  WriteBytes(kSettingsFileName, SettingsFile("VLIP1302", 0, 1, 2, "C:\\x.doc", "C:\\Old\\"));
  const std::string folder = settings.programFolder;
  LoadSettings(&settings);
  EXPECT_EQ(settings.programFolder, folder);
  EXPECT_EQ(settings.rebuildMethod, 1u);
  ASSERT_TRUE(SaveSettings(settings));
  // The save puts the current folder in place of the stale C:\Old\.
  EXPECT_EQ(Saved(), SettingsFile("VLIP1302", 0, 1, 2, "C:\\x.doc", folder));
}

TEST_F(SettingsTest, LongestWindowPathIsStoredWhole) {
  // 3 + 256 characters, the most that MAX_PATH (260) allows beside the terminator.
  const std::string path = "C:\\" + std::string(256, 'p');  // 259 characters
  CopyText(settings.sourcePath, path.c_str());
  ASSERT_TRUE(SaveSettings(settings));
  const std::vector<uint8_t> saved = Saved();
  // The path field starts at byte 20, so the terminator checked next is byte 279.
  EXPECT_EQ(std::string(saved.begin() + 20, saved.begin() + 20 + 259), path);
  EXPECT_EQ(saved[20 + 259], 0);
  // Cleared so that the comparison below can succeed only through the load.
  settings.sourcePath[0] = '\0';
  LoadSettings(&settings);
  EXPECT_EQ(settings.sourcePath, path);
}

TEST_F(SettingsTest, UnterminatedSourcePathIsTerminatedInsideItsField) {
  std::vector<uint8_t> bytes = SettingsFile("VLIP1302", 0, 0, 0, "", "");
  // Fills all 310 bytes of the path field, leaving no terminator. Loading must give up the last
  // one for it, hence the 309 characters expected.
  std::fill(bytes.begin() + 20, bytes.begin() + 330, 'a');
  WriteBytes(kSettingsFileName, bytes);
  LoadSettings(&settings);
  EXPECT_EQ(std::string(settings.sourcePath), std::string(309, 'a'));
  // The program folder must not have been overwritten by the unterminated path.
  EXPECT_EQ(settings.programFolder, ProgramPath() + "\\");
}

TEST_F(SettingsTest, FolderTooLongToNameTheFile) {
  // programFolder + "dVlip.dat" does not fit 300 bytes: defaults, and nothing is written.
  std::string folder = ProgramPath() + "\\";
  // Pads to 295 characters and adds a backslash, 296 in all: that fits programFolder, but the 9
  // characters of the file name make 305. The temporary folder's own path must be shorter than
  // 295, or the subtraction wraps around.
  folder += std::string(295 - folder.size(), 'd') + "\\";
  ASSERT_TRUE(CopyText(settings.programFolder, folder.c_str()));
  LoadSettings(&settings);
  EXPECT_EQ(settings.wizardAtStart, 1u);
  EXPECT_EQ(settings.destinationMode, 2u);
  EXPECT_FALSE(SaveSettings(settings));
}

TEST_F(SettingsTest, FileHeldByAnotherOpenIsNeitherReadNorReplaced) {
  const std::vector<uint8_t> held = SettingsFile("VLIP1302", 0, 1, 0, "C:\\held.doc", "");
  WriteBytes(kSettingsFileName, held);
  // Another program writing it, which shares it with nobody.
  platform::File holder =
      platform::File::Open(ProgramPath(kSettingsFileName),
                           {platform::Access::Write, platform::Disposition::OpenExisting});
  // If the holder did not get the file, the checks below would prove nothing.
  ASSERT_TRUE(holder.IsOpen());
  LoadSettings(&settings);
  // The default, as for a missing file; the held file stores 0 here.
  EXPECT_EQ(settings.wizardAtStart, 1u);
  EXPECT_EQ(settings.destinationMode, 2u);
  EXPECT_FALSE(SaveSettings(settings));
  // Must come before Saved, which could not open the file while the holder shares it with nobody.
  holder.Close();
  EXPECT_EQ(Saved(), held);
}

TEST_F(SettingsTest, FailedCreateReportsFalse) {
  platform::Faults().failCreateMatch = kSettingsFileName;
  EXPECT_FALSE(SaveSettings(settings));
  EXPECT_TRUE(ListFiles().empty());
}

TEST_F(SettingsTest, PartlyWrittenFileIsRemoved) {
  // Less than the 508 bytes of a whole file, so the write fails after the file has been created; a
  // save that fails this way must not leave the torn file behind.
  platform::Faults().writeBudget = 100;
  EXPECT_FALSE(SaveSettings(settings));
  EXPECT_TRUE(ListFiles().empty());
}

// Loading a file cut short: only the bytes the file holds replace their counterparts.
struct ShortFileCase {
  const char* name;
  size_t length;
  uint32_t wizardAtStart;
  uint32_t rebuildMethod;
  uint32_t destinationMode;
  const char* sourcePath;
};

std::ostream& operator<<(std::ostream& out, const ShortFileCase& c) {
  return out << c.name << " (" << c.length << " bytes)";
}

// WithParamInterface rather than TestWithParam, since SettingsTest already brings in testing::Test
// and a second copy of that base would be ambiguous.
class ShortSettingsFileTest : public SettingsTest,
                              public ::testing::WithParamInterface<ShortFileCase> {};

TEST_P(ShortSettingsFileTest, ReplacesOnlyTheBytesItHolds) {
  const ShortFileCase& c = GetParam();
  std::vector<uint8_t> bytes = SettingsFile("VLIP1302", 1, 1, 2, "C:\\new.doc", "C:\\Old\\");
  bytes.resize(c.length, 0x55);  // longer cases carry bytes past the layout
  WriteBytes(kSettingsFileName, bytes);
  // The upper half is set so that a half-replaced word shows: with 10 bytes in the file only the
  // low two bytes change, giving 0x00070001. The wizard word has no range check on loading, so
  // this odd value survives.
  settings.wizardAtStart = 0x00070000;
  settings.rebuildMethod = 0;
  settings.destinationMode = 0;
  CopyText(settings.sourcePath, "C:\\old\\file.txt");

  LoadSettings(&settings);
  EXPECT_EQ(settings.wizardAtStart, c.wizardAtStart);
  EXPECT_EQ(settings.rebuildMethod, c.rebuildMethod);
  EXPECT_EQ(settings.destinationMode, c.destinationMode);
  EXPECT_STREQ(settings.sourcePath, c.sourcePath);
  // Holds for the whole file too, although that one stores C:\Old\.
  EXPECT_EQ(settings.programFolder, ProgramPath() + "\\");
}

// The StartOfPath row has 5 path bytes: C:\ne goes over the start of C:\old\file.txt and the rest
// stays, giving C:\ned\file.txt. From 330 bytes on the new path is complete with its zero padding,
// and bytes past 508 are ignored.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ShortSettingsFileTest,
    ::testing::Values(ShortFileCase{"Empty", 0, 0x00070000, 0, 0, "C:\\old\\file.txt"},
                      ShortFileCase{"MarkOnly", 8, 0x00070000, 0, 0, "C:\\old\\file.txt"},
                      ShortFileCase{"HalfOfWizardWord", 10, 0x00070001, 0, 0, "C:\\old\\file.txt"},
                      ShortFileCase{"WizardWordOnly", 12, 1, 0, 0, "C:\\old\\file.txt"},
                      ShortFileCase{"HalfOfRebuildWord", 14, 1, 1, 0, "C:\\old\\file.txt"},
                      ShortFileCase{"OptionWordsOnly", 20, 1, 1, 2, "C:\\old\\file.txt"},
                      ShortFileCase{"StartOfPath", 25, 1, 1, 2, "C:\\ned\\file.txt"},
                      ShortFileCase{"UpToProgramFolder", 330, 1, 1, 2, "C:\\new.doc"},
                      ShortFileCase{"Whole", 508, 1, 1, 2, "C:\\new.doc"},
                      ShortFileCase{"LongerThanLayout", 700, 1, 1, 2, "C:\\new.doc"}),
    [](const auto& info) { return std::string(info.param.name); });

// Words the program never writes are taken as their defaults, so that the method and
// destination lists show a choice, the split knows how to write its segments, and the next save
// mends the file.
struct WordCase {
  const char* name;
  uint32_t storedRebuild, storedDestination;
  uint32_t rebuildMethod, destinationMode;  // after loading
};

std::ostream& operator<<(std::ostream& out, const WordCase& c) {
  return out << c.name;
}

class SettingsWordTest : public SettingsTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(SettingsWordTest, OutOfRangeWordsLoadAsDefaults) {
  const WordCase& c = GetParam();
  WriteBytes(kSettingsFileName,
             SettingsFile("VLIP1302", 0, c.storedRebuild, c.storedDestination, "C:\\x.doc", ""));
  LoadSettings(&settings);
  EXPECT_EQ(settings.wizardAtStart, 0u);
  EXPECT_EQ(settings.rebuildMethod, c.rebuildMethod);
  EXPECT_EQ(settings.destinationMode, c.destinationMode);
  EXPECT_STREQ(settings.sourcePath, "C:\\x.doc");
  ASSERT_TRUE(SaveSettings(settings));
  // The file now holds the mended words, not those it was given.
  EXPECT_EQ(Saved(), SettingsFile("VLIP1302", 0, c.rebuildMethod, c.destinationMode, "C:\\x.doc",
                                  settings.programFolder));
}

// Only 0 and 1 are kept as the method, and 0 and 2 as the destination; others become 0 and 2.
// Destination 1 is refused although it lies between two valid ones. The whole word counts, not its
// low byte: 0x01000001 is no method 1. Each word is judged alone, so a bad one leaves its
// neighbour as stored.
INSTANTIATE_TEST_SUITE_P(Words, SettingsWordTest,
                         ::testing::Values(WordCase{"InRangeKept", 1, 0, 1, 0},
                                           WordCase{"MethodTwo", 2, 0, 0, 0},
                                           WordCase{"MethodHighByte", 0x01000001, 2, 0, 2},
                                           WordCase{"FloppyPosition", 1, 1, 1, 2},
                                           WordCase{"DestinationThree", 0, 3, 0, 2},
                                           WordCase{"BothAllOnes", 0xFFFFFFFF, 0xFFFFFFFF, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
