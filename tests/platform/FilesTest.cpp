// The POSIX file backend: paths, time stamps, attributes, sharing, truncation, renames that
// replace only what they may, and path comparison.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "platform/Faults.h"
#include "platform/Files.h"
#include "tests/platform/RenameChecks.h"
#include "tests/platform/SharingChecks.h"
#include "tests/platform/TruncateChecks.h"
#include "tests/support/LargeSource.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

// A FILETIME for a POSIX time: (sec + 11644473600) * 10^7 + nsec / 100.
constexpr FileTime Ticks(int64_t seconds, int64_t nanoseconds) {
  // Ticks(1500000000, 123456700) gives 13144473600 * 10^7 + 1234567 = 131444736001234567. The
  // division drops anything below 100 ns, so a stamp comes back unchanged only if its nanoseconds
  // are a multiple of 100.
  return static_cast<FileTime>((seconds + 11644473600) * 10000000 + nanoseconds / 100);
}

// CreateAlways makes the file or empties the one that is there; a test that wants another
// disposition changes it in the result.
OpenOptions Creating(Access access = Access::ReadWrite, uint32_t attributes = kAttributeNormal) {
  OpenOptions options;
  options.access = access;
  options.disposition = Disposition::CreateAlways;
  options.attributes = attributes;
  return options;
}

// Leaves the disposition at its default, under which a missing file is an error and is not
// created.
OpenOptions Opening(Access access) {
  OpenOptions options;
  options.access = access;
  return options;
}

class FilesTest : public TempFolderTest {};

TEST_F(FilesTest, BackslashPathsNamePosixFiles) {
  File file = File::Open(ProgramPath("a.bin"), Creating());
  ASSERT_TRUE(file.IsOpen());
  ASSERT_TRUE(file.Write("hello", 5));
  ASSERT_TRUE(file.Close());
  // Written under a backslash path and read back under the POSIX one, so a file whose name merely
  // contained backslashes would not be found.
  EXPECT_EQ(ReadBytes("a.bin"), std::vector<uint8_t>({'h', 'e', 'l', 'l', 'o'}));
  EXPECT_TRUE(Exists(ProgramPath("a.bin")));
  EXPECT_TRUE(IsDirectory(ProgramPath()));
  EXPECT_FALSE(IsDirectory(ProgramPath("a.bin")));
}

TEST_F(FilesTest, ListFolderGivesTheNamesOfTheEntries) {
  WriteBytes("REPO0001.VLP", PatternBytes(1));
  WriteBytes(".hidden", PatternBytes(1));
  std::filesystem::create_directory(Path("sub"));
  std::vector<std::string> names;
  // The trailing backslash must do no harm. The exact comparison below also fails if "." or ".."
  // is listed.
  ASSERT_TRUE(ListFolder(ProgramPath() + "\\", &names));
  // A folder's entries come in no promised order. Sorted by byte, '.' (46) stands before 'R' (82)
  // and 's' (115).
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "REPO0001.VLP", "sub"}));
  OsError error;
  EXPECT_FALSE(ListFolder(ProgramPath("missing"), &names, &error));
  EXPECT_EQ(error.kind, ErrorKind::NotFound);
}

TEST_F(FilesTest, OpenReportsTheSystemsReason) {
  OsError error;
  File file = File::Open(ProgramPath("missing"), Opening(Access::Read), &error);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(error.kind, ErrorKind::NotFound);
  EXPECT_EQ(error.code, ENOENT);
  EXPECT_EQ(error.message, "No such file or directory");
}

// WriteSparse gives the bytes and the length that Write gives, in calls that start and end
// inside blocks, and leaves the whole zero blocks past the end unwritten, the last one too; over
// bytes that the file holds already it writes zeros as zeros.
TEST_F(FilesTest, WriteSparseLeavesWholeZeroBlocksAsHoles) {
  std::vector<uint8_t> expected(20 * kHoleBlock, 0);
  std::fill(expected.begin(), expected.begin() + 100, 'a');
  // A single byte inside block 3 makes that whole block one that has to be written.
  expected[3 * kHoleBlock + 5] = 'b';
  File file = File::Open(ProgramPath("sparse"), Creating());
  size_t done = 0;
  for (size_t piece : {7000, 20000, 0}) {
    // The 0 stands for the rest, 20 * kHoleBlock - 27000 bytes. kHoleBlock must therefore be above
    // 1350, or nothing would be left for the last call, or the subtraction would wrap around.
    if (piece == 0) piece = expected.size() - done;
    ASSERT_TRUE(file.WriteSparse(expected.data() + done, static_cast<uint32_t>(piece)));
    done += piece;
  }
  uint64_t size = 0;
  ASSERT_TRUE(file.Size(&size));
  // The file ends in zero blocks that were never written, so its length has to be set by other
  // means than the last write.
  EXPECT_EQ(size, expected.size());
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadBytes("sparse"), expected);
  struct stat info;
  ASSERT_EQ(stat(Path("sparse").c_str(), &info), 0);
  // Blocks 0 and 3 hold bytes, where the file system keeps holes.
  if (KeepsHoles(folder())) {
    // st_blocks counts units of 512 bytes, whatever the block size of the file system. The limit
    // of 4 blocks leaves room beside the two that hold bytes, yet is far below the 20 of a file
    // without holes.
    EXPECT_LE(static_cast<uint64_t>(info.st_blocks) * 512, 4u * kHoleBlock);
  }

  // Filled with 'x', so that a zero block wrongly skipped over existing bytes shows up as 'x' when
  // read back.
  WriteBytes("full", std::vector<uint8_t>(2 * kHoleBlock, 'x'));
  File again = File::Open(ProgramPath("full"), Opening(Access::ReadWrite));
  const std::vector<uint8_t> zeros(2 * kHoleBlock, 0);
  ASSERT_TRUE(again.WriteSparse(zeros.data(), static_cast<uint32_t>(zeros.size())));
  ASSERT_TRUE(again.Close());
  EXPECT_EQ(ReadBytes("full"), zeros);
}

TEST_F(FilesTest, ReadsSeeksAndSizes) {
  WriteBytes("data", PatternBytes(1000));
  File file = File::Open(ProgramPath("data"), Opening(Access::Read));
  uint64_t size = 0;
  ASSERT_TRUE(file.Size(&size));
  EXPECT_EQ(size, 1000u);
  ASSERT_TRUE(file.Seek(990));
  uint8_t buffer[20];
  uint32_t got = 0;
  // 20 bytes are asked for at offset 990 of 1000: reaching the end of the file is a success with a
  // short count of 10, not an error.
  ASSERT_TRUE(file.ReadFully(buffer, sizeof buffer, &got));
  EXPECT_EQ(got, 10u);
  std::vector<uint8_t> all = PatternBytes(1000);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 10),
            std::vector<uint8_t>(all.begin() + 990, all.end()));
  // At the end of the file a read still succeeds, and the count of 0 is what tells the caller.
  ASSERT_TRUE(file.Read(buffer, sizeof buffer, &got));
  EXPECT_EQ(got, 0u);
}

TEST_F(FilesTest, TimesMapToAtimeAndMtime) {
  File file = File::Open(ProgramPath("t"), Creating());
  FileTimes set;
  set.creation = Ticks(1000000000, 0);  // cannot be set on POSIX
  set.lastAccess = Ticks(1500000000, 123456700);
  set.lastWrite = Ticks(1600000000, 987654300);
  // The creation time in the set must not make the call fail, although it has no effect.
  ASSERT_TRUE(file.SetTimes(set));

  struct stat info;
  ASSERT_EQ(stat(Path("t").c_str(), &info), 0);
  // These exact values need a file system that keeps time stamps to 100 ns or finer.
  EXPECT_EQ(info.st_atim.tv_sec, 1500000000);
  EXPECT_EQ(info.st_atim.tv_nsec, 123456700);
  EXPECT_EQ(info.st_mtim.tv_sec, 1600000000);
  EXPECT_EQ(info.st_mtim.tv_nsec, 987654300);

  FileTimes got;
  ASSERT_TRUE(file.GetTimes(&got));
  EXPECT_EQ(got.lastAccess, set.lastAccess);
  EXPECT_EQ(got.lastWrite, set.lastWrite);
  EXPECT_NE(got.creation, 0u);  // the birth time, or the mtime where there is none
  // Neither source can give 1000000000: the file was born just now, and its mtime was set to
  // 1600000000 above.
  EXPECT_NE(got.creation, set.creation);
}

TEST_F(FilesTest, ZeroTimeLeavesThatStampAlone) {
  File file = File::Open(ProgramPath("t"), Creating());
  FileTimes first;
  first.lastAccess = Ticks(1500000000, 0);
  first.lastWrite = Ticks(1600000000, 0);
  ASSERT_TRUE(file.SetTimes(first));
  // Its other stamps stay zero, which SetTimes takes as "leave alone" and not as a date in 1601.
  FileTimes onlyWrite;
  onlyWrite.lastWrite = Ticks(1700000000, 0);
  ASSERT_TRUE(file.SetTimes(onlyWrite));
  FileTimes got;
  ASSERT_TRUE(file.GetTimes(&got));
  EXPECT_EQ(got.lastAccess, first.lastAccess);
  EXPECT_EQ(got.lastWrite, onlyWrite.lastWrite);
}

// One file or folder to make and the attributes it must show. The name is part of the input, since
// a leading dot is what makes a file hidden.
struct AttributeCase {
  const char* name;
  bool folder;
  mode_t mode;
  uint32_t expected;
};

std::ostream& operator<<(std::ostream& out, const AttributeCase& c) {
  return out << c.name;
}

class AttributesTest : public TempFolderTest,
                       public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(AttributesTest, ReadFromModeTypeAndName) {
  const AttributeCase& c = GetParam();
  if (c.folder) {
    // The umask takes bits away from mkdir's mode, but not from chmod's, so the file rows get
    // exactly the mode they state.
    ASSERT_EQ(mkdir(Path(c.name).c_str(), c.mode), 0);
  } else {
    WriteBytes(c.name, {1});
    // The mode is set after the bytes are written, since 0444 would bar an ordinary user from
    // opening the file for writing.
    ASSERT_EQ(chmod(Path(c.name).c_str(), c.mode), 0);
  }
  EXPECT_EQ(GetAttributes(ProgramPath(c.name)), c.expected);
}

// In "groupwritable" the owner may not write but the group may: 0464 & 0222 is 0020, and that one
// write bit is enough to keep kAttributeReadOnly away.
INSTANTIATE_TEST_SUITE_P(
    Modes, AttributesTest,
    ::testing::Values(AttributeCase{"plain", false, 0644, kAttributeArchive},
                      AttributeCase{"readonly", false, 0444,
                                    kAttributeArchive | kAttributeReadOnly},
                      AttributeCase{"groupwritable", false, 0464, kAttributeArchive},
                      AttributeCase{".hidden", false, 0644, kAttributeArchive | kAttributeHidden},
                      AttributeCase{"folder", true, 0755, kAttributeDirectory}),
    [](const auto& info) {
      // gtest allows no dot in a test's name, so ".hidden" becomes "dothidden".
      std::string name = info.param.name;
      return name[0] == '.' ? "dot" + name.substr(1) : name;
    });

TEST_F(FilesTest, AttributesOfMissingFileAreInvalid) {
  OsError error;
  EXPECT_EQ(GetAttributes(ProgramPath("missing"), &error), kInvalidAttributes);
  EXPECT_EQ(error.kind, ErrorKind::NotFound);
}

TEST_F(FilesTest, ReadOnlyAttributeCreatesReadOnlyFileThatThisHandleCanWrite) {
  File file = File::Open(ProgramPath("ro"), Creating(Access::Write, kAttributeReadOnly));
  ASSERT_TRUE(file.IsOpen());
  // POSIX checks the mode when a file is opened, not at each write, so the handle that created the
  // file keeps its access.
  EXPECT_TRUE(file.Write("x", 1));
  ASSERT_TRUE(file.Close());
  struct stat info;
  ASSERT_EQ(stat(Path("ro").c_str(), &info), 0);
  // 0222 covers the write bits of owner, group and others; all three must be off.
  EXPECT_EQ(info.st_mode & 0222, 0u);
  EXPECT_TRUE(GetAttributes(ProgramPath("ro")) & kAttributeReadOnly);
}

TEST_F(FilesTest, ReadersShareAFileAndAWriterExcludesEveryOtherOpen) {
  WriteBytes("held", PatternBytes(10));
  ExpectReadersShareAndWritersExclude(ProgramPath("held"));
  // Held in a variable because the file stays in use only while this File lives; a temporary would
  // give it up before the next open.
  File writer = File::Open(ProgramPath("held"), Opening(Access::Write));
  OsError error;
  EXPECT_FALSE(File::Open(ProgramPath("held"), Opening(Access::Read), &error).IsOpen());
  EXPECT_EQ(error.message, "The file is in use by another process");
  EXPECT_EQ(ReadBytes("held"), PatternBytes(10));
}

// A FIFO (or a device) of a file's name is refused at once, for reading and for writing,
// rather than waiting for a process at its other end; asked for, it is opened like a file.
TEST_F(FilesTest, APathThatIsNotARegularFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  // A plain open() for reading waits on a FIFO until a writer comes, so a mistake here shows as a
  // test that hangs rather than one that fails.
  for (OpenOptions options : {Opening(Access::Read), Creating()}) {
    OsError error;
    EXPECT_FALSE(File::Open(ProgramPath("fifo"), options, &error).IsOpen());
    EXPECT_EQ(error.kind, ErrorKind::NotRegularFile);
    EXPECT_EQ(error.message, kNotRegularFile);
  }
  OsError error;
  EXPECT_FALSE(File::Open(ProgramPath(""), Opening(Access::Read), &error).IsOpen());
  EXPECT_EQ(error.kind, ErrorKind::NotRegularFile);  // a folder

  OpenOptions any = Opening(Access::Read);
  // Lifts the refusal of other kinds of file for this one open.
  any.anyFileKind = true;
  EXPECT_TRUE(File::Open("\\dev\\null", any).IsOpen());
}

TEST_F(FilesTest, CreateNewRefusesAnExistingFile) {
  WriteBytes("there", {7});
  OpenOptions options = Creating();
  options.disposition = Disposition::CreateNew;
  OsError error;
  EXPECT_FALSE(File::Open(ProgramPath("there"), options, &error).IsOpen());
  EXPECT_EQ(error.kind, ErrorKind::AlreadyExists);
  // The refused create must not have emptied the file on its way.
  EXPECT_EQ(ReadBytes("there"), std::vector<uint8_t>{7});
}

// Creating skips the truncation of a file that is empty already; one that holds bytes must
// still lose all of them.
TEST_F(FilesTest, CreatingOverAFileEmptiesIt) {
  // If the truncation were skipped here as well, 4998 old bytes would follow the "ab".
  WriteBytes("old", PatternBytes(5000));
  File file = File::Open(ProgramPath("old"), Creating());
  ASSERT_TRUE(file.IsOpen());
  ASSERT_TRUE(file.Write("ab", 2));
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadBytes("old"), std::vector<uint8_t>({'a', 'b'}));
}

TEST_F(FilesTest, TruncateCutsAndPositionsButNeverLengthens) {
  ExpectTruncateCutsAndPositionsButNeverLengthens(ProgramPath("t"));
  EXPECT_EQ(ReadBytes("t"), std::vector<uint8_t>({'a', 'b', 'X'}));
}

TEST_F(FilesTest, FoldersAndRenames) {
  OsError error;
  ASSERT_TRUE(CreateFolder(ProgramPath("d")));
  EXPECT_FALSE(CreateFolder(ProgramPath("d"), &error));
  EXPECT_EQ(error.kind, ErrorKind::AlreadyExists);
  // Only the last folder of a path is made; a missing parent is an error.
  EXPECT_FALSE(CreateFolder(ProgramPath("no\\parent"), &error));
  EXPECT_EQ(error.kind, ErrorKind::NotFound);

  WriteBytes("d/a", {1});
  WriteBytes("b", {2});
  // ReplaceFile takes over a name in use without asking, unlike RenameReplacingOnly, which needs
  // the identity of the file it may replace.
  ASSERT_TRUE(ReplaceFile(ProgramPath("b"), ProgramPath("d\\a")));
  EXPECT_EQ(ReadBytes("d/a"), std::vector<uint8_t>{2});
  EXPECT_FALSE(Exists(ProgramPath("b")));
  EXPECT_FALSE(RemoveFolder(ProgramPath("d")));  // not empty
  // The folder has to be emptied first: RemoveFolder does not delete what is inside.
  ASSERT_TRUE(DeleteFile(ProgramPath("d\\a")));
  ASSERT_TRUE(RemoveFolder(ProgramPath("d")));
  EXPECT_TRUE(ListFiles().empty());
}

// The same promise wherever the file system stands: with renameat2's flags, with link() where
// the flags are refused (NFS, CIFS), and with a check just before the rename where hard links
// are refused too (FAT).
struct RenameSupport {
  const char* name;
  bool flags;
  bool hardLinks;
};

std::ostream& operator<<(std::ostream& out, const RenameSupport& c) {
  return out << c.name;
}

class RenameTest : public FilesTest, public ::testing::WithParamInterface<RenameSupport> {
 protected:
  // Both switches are assigned whether the row wants them on or off, so a row does not inherit
  // what an earlier one left.
  void SetUp() override {
    FilesTest::SetUp();
    Faults().refuseRenameFlags = !GetParam().flags;
    Faults().refuseHardLinks = !GetParam().hardLinks;
  }
};

TEST_P(RenameTest, ReplacesOnlyTheFileItIsGiven) {
  // Must come first, as it expects an empty folder. It leaves only a file called "name" behind, so
  // the names used below are still free.
  ExpectRenameReplacesOnlyTheFileGiven(ProgramPath(""));
  // A symbolic link holds its name, also when its target is missing, and is its own file.
  std::filesystem::create_symlink("nowhere", Path("link"));
  WriteBytes("new", {1});
  OsError error;
  // An empty FileIdentity allows no replacement at all: the rename may succeed only if the name is
  // free.
  EXPECT_FALSE(
      RenameReplacingOnly(ProgramPath("new"), ProgramPath("link"), FileIdentity(), &error));
  EXPECT_EQ(error.kind, ErrorKind::AlreadyExists);
  EXPECT_EQ(std::filesystem::read_symlink(Path("link")), "nowhere");
  // IdentityOf has to describe the link itself. Its target does not exist, so following it would
  // find no file to identify.
  ASSERT_TRUE(RenameReplacingOnly(ProgramPath("new"), ProgramPath("link"),
                                  IdentityOf(ProgramPath("link"))));
  // The link is gone and a regular file stands in its place; nothing was written through it to
  // "nowhere".
  EXPECT_EQ(ReadBytes("link"), std::vector<uint8_t>{1});
  // A folder of the name is never replaced, not even as the file given.
  ASSERT_TRUE(CreateFolder(ProgramPath("folder")));
  WriteBytes("new", {2});
  // The identity given is the folder's own, so a match of identity alone must not be enough.
  EXPECT_FALSE(RenameReplacingOnly(ProgramPath("new"), ProgramPath("folder"),
                                   IdentityOf(ProgramPath("folder"))));
  EXPECT_TRUE(IsDirectory(ProgramPath("folder")));
  EXPECT_EQ(ReadBytes("new"), std::vector<uint8_t>{2});
}

INSTANTIATE_TEST_SUITE_P(Files, RenameTest,
                         ::testing::Values(RenameSupport{"Flags", true, true},
                                           RenameSupport{"HardLinks", false, true},
                                           RenameSupport{"NeitherFlagsNorHardLinks", false, false}),
                         [](const ::testing::TestParamInfo<RenameSupport>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(FilesTest, SamePathComparesFilesAndNames) {
  WriteBytes("a", {1});
  ASSERT_TRUE(CreateFolder(ProgramPath("sub")));
  // Two names for one file, which no comparison of the paths as text could discover.
  ASSERT_EQ(link(Path("a").c_str(), Path("sub/hard").c_str()), 0);
  // "sub" has to exist by now, because POSIX resolves ".." through the real folder.
  EXPECT_TRUE(SamePath(ProgramPath("a"), ProgramPath("sub\\..\\a")));
  EXPECT_TRUE(SamePath(ProgramPath("a"), ProgramPath("sub\\hard")));
  // Neither path exists yet, so there is no file to compare: the same folder and the same last
  // name decide.
  EXPECT_TRUE(SamePath(ProgramPath("sub\\new"), ProgramPath("sub\\.\\new")));
  EXPECT_FALSE(SamePath(ProgramPath("a"), ProgramPath("A")));  // POSIX names keep their case
  // The last names are equal but the folders differ, and "sub\a" does not exist.
  EXPECT_FALSE(SamePath(ProgramPath("a"), ProgramPath("sub\\a")));
  // Two missing files are not the same merely because both are missing.
  EXPECT_FALSE(SamePath(ProgramPath("x"), ProgramPath("y")));
}

}  // namespace
