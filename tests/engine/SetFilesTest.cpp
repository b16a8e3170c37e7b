// The one list of a set's files: which files, in which order, under which paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/RecoveryFiles.h"
#include "engine/SetFiles.h"

namespace {

std::vector<std::string> Paths(const std::vector<SetFile>& files) {
  std::vector<std::string> paths;
  for (const SetFile& file : files) paths.push_back(file.path);
  return paths;
}

TEST(SetFilesTest, SegmentsThenTheChecksumFileAndForRawPiecesTheBatchFileFirst) {
  EXPECT_EQ(Paths(SetFiles("C:\\out", "repo", 3, SetVariant::Headers)),
            (std::vector<std::string>{"C:\\out\\repo0001.vlp", "C:\\out\\repo0002.vlp",
                                      "C:\\out\\repo0003.vlp", "C:\\out\\repo.sha256"}));
  const std::vector<SetFile> raw = SetFiles("C:\\out", "abXX", 1, SetVariant::RawPieces);
  ASSERT_EQ(raw.size(), 3u);
  EXPECT_EQ(raw[0].kind, SetFileKind::BatchFile);
  EXPECT_EQ(raw[0].path, "C:\\out\\UnVlip.bat");
  EXPECT_EQ(raw[1].kind, SetFileKind::Segment);
  EXPECT_EQ(raw[1].number, 1u);
  EXPECT_EQ(raw[1].name, "abXX0001.vlp");
  EXPECT_EQ(raw[2].kind, SetFileKind::ChecksumFile);
  EXPECT_EQ(raw[2].name, "abXX.sha256");
  EXPECT_EQ(FindSetFile(raw, SetFileKind::ChecksumFile), &raw[2]);
  EXPECT_EQ(FindSetFile(SetFiles("", "a", 1, SetVariant::Headers), SetFileKind::BatchFile),
            nullptr);
  // Recovery files, whose names their plan gives, last.
  const std::vector<SetFile> recovered =
      SetFiles("C:\\out", "repo", 1, SetVariant::Headers, {"repo.par2", "repo.vol0+1.par2"});
  ASSERT_EQ(recovered.size(), 4u);
  EXPECT_EQ(recovered[2].kind, SetFileKind::RecoveryFile);
  EXPECT_EQ(recovered[3].path, "C:\\out\\repo.vol0+1.par2");
  EXPECT_EQ(FindSetFile(recovered, SetFileKind::RecoveryFile), &recovered[2]);
}

// A reader takes any PAR2 file whose name starts with the set's prefix, as par2cmdline names
// its files after whatever it was given; a prefix's closing dots give way to the extension's.
TEST(SetFilesTest, RecoveryFilesAreTheSetsPar2Files) {
  EXPECT_EQ(RecoveryNamePrefix("mib."), "mib");
  EXPECT_TRUE(IsRecoveryFileName("repo.par2", "repo"));
  EXPECT_TRUE(IsRecoveryFileName("REPO.VOL07+08.PAR2", "repo"));
  EXPECT_TRUE(IsRecoveryFileName("repo0001.vlp.par2", "repo"));
  EXPECT_TRUE(IsRecoveryFileName("mib.vol0+1.par2", "mib."));
  EXPECT_FALSE(IsRecoveryFileName("repo.sha256", "repo"));
  EXPECT_FALSE(IsRecoveryFileName("other.par2", "repo"));
  EXPECT_FALSE(IsRecoveryFileName("rep.par2", "repo"));
  EXPECT_FALSE(IsRecoveryFileName(".par2", "repo"));
}

// Without a folder the names alone; a base keeps its folder as it is, a root's included.
TEST(SetFilesTest, PathsFromAFolderOrFromASetsBase) {
  EXPECT_EQ(Paths(SetFiles("", "repo", 1, SetVariant::Headers)),
            (std::vector<std::string>{"repo0001.vlp", "repo.sha256"}));
  EXPECT_EQ(Paths(SetFilesOfBase("C:\\sets\\repo", 1, SetVariant::Headers)),
            (std::vector<std::string>{"C:\\sets\\repo0001.vlp", "C:\\sets\\repo.sha256"}));
  EXPECT_EQ(Paths(SetFilesOfBase("\\repo", 1, SetVariant::Headers)),
            (std::vector<std::string>{"\\repo0001.vlp", "\\repo.sha256"}));
  EXPECT_EQ(Paths(SetFilesOfBase("repo", 1, SetVariant::Headers)),
            (std::vector<std::string>{"repo0001.vlp", "repo.sha256"}));
}

}  // namespace
