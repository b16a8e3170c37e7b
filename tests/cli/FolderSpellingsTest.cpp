// The search for segments in any letter case: each folder is read once per job, however many
// names are looked up in it, and read again when what it listed is gone or a medium was changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/FolderSpellings.h"
#include "cli/SegmentSearch.h"
#include "engine/SegmentFormat.h"
#include "platform/Files.h"
#include "tests/support/TempFolder.h"

namespace {

int readings = 0;

bool CountedReading(const std::string& folder, std::vector<std::string>* names) {
  ++readings;
  return platform::ListFolder(folder, names);
}

class FolderSpellingsTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    ForgetFolders();
    SetFolderReader(CountedReading);
    readings = 0;
  }
  void TearDown() override {
    SetFolderReader(nullptr);
    ForgetFolders();
    TempFolderTest::TearDown();
  }
  void Touch(const std::string& relative) { WriteBytes(relative, {'x'}); }
};

// An upper-case set of 300 segments, half of them in a --segments-from folder: two readings,
// where a reading per name looked up made the search quadratic in the number of segments.
TEST_F(FolderSpellingsTest, EachFolderIsReadOncePerJob) {
  std::filesystem::create_directory(Path("set"));
  std::filesystem::create_directory(Path("more"));
  for (uint32_t i = 1; i <= 300; ++i) Touch((i <= 150 ? "set/" : "more/") + SegmentName("DATA", i));
  Touch("set/DATA.SHA256");
  std::string error;
  ASSERT_TRUE(SetSegmentFolders({Path("more")}, &error)) << error;
  const std::string base = ProgramPath("set\\data");
  for (uint32_t i = 1; i <= 300; ++i) {
    std::string expected = ProgramPath((i <= 150 ? "set\\" : "more\\") + SegmentName("DATA", i));
    ASSERT_EQ(FindSegment(SegmentPath(base, i)), expected);
  }
  bool found = false;
  EXPECT_EQ(FindChecksumFile(base, &found), ProgramPath("set\\DATA.SHA256"));
  EXPECT_TRUE(found);
  EXPECT_EQ(readings, 2);
  ASSERT_TRUE(SetSegmentFolders({}, &error));
}

// One entry of the name in another case gives its spelling; none or several leave the name as
// asked.
TEST_F(FolderSpellingsTest, OneEntryInAnotherCaseGivesItsSpelling) {
  Touch("REPO0001.VLP");
  Touch("repo0002.vlp");
  Touch("Both.txt");
  Touch("BOTH.TXT");
  struct {
    const char* asked;
    const char* spelled;
  } cases[] = {
      {"repo0001.vlp", "REPO0001.VLP"}, {"REPO0001.vlp", "REPO0001.VLP"},
      {"repo0002.vlp", "repo0002.vlp"}, {"REPO0002.VLP", "repo0002.vlp"},
      {"repo0003.vlp", "repo0003.vlp"}, {"both.txt", "both.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExistingSpelling(ProgramPath(c.asked)), ProgramPath(c.spelled)) << c.asked;
  EXPECT_EQ(readings, 1);
}

// A segment that comes on another medium is found once the change is confirmed, and a name
// that the folder listed but no longer holds makes it read again by itself.
TEST_F(FolderSpellingsTest, AChangedFolderIsReadAgain) {
  Touch("DISC0001.VLP");
  EXPECT_EQ(ExistingSpelling(ProgramPath("disc0002.vlp")), ProgramPath("disc0002.vlp"));
  Touch("DISC0002.VLP");
  ForgetFolders();
  EXPECT_EQ(ExistingSpelling(ProgramPath("disc0002.vlp")), ProgramPath("DISC0002.VLP"));
  std::filesystem::rename(Path("DISC0001.VLP"), Path("Disc0001.vlp"));
  EXPECT_EQ(ExistingSpelling(ProgramPath("disc0001.vlp")), ProgramPath("Disc0001.vlp"));
  EXPECT_EQ(readings, 3);
}

}  // namespace
