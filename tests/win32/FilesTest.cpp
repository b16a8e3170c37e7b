// The Win32 file backend: errors in the layer's vocabulary, sharing, attributes given on
// create, truncation, renames, time stamps, path comparison and the fault plan's hooks; and a
// job's partial file, created read-only, taken back when the job fails.
#include <windows.h>
// windows.h maps these to their A or W forms; the tests call the layer's own functions.
#undef DeleteFile
#undef ReplaceFile

#include <functional>
#include <ostream>

#include "engine/JobFiles.h"
#include "platform/Faults.h"
#include "platform/Files.h"
#include "tests/platform/RenameChecks.h"
#include "tests/platform/SharingChecks.h"
#include "tests/platform/TruncateChecks.h"
#include "tests/win32/Win32TempFolder.h"

using namespace platform;

namespace {

OpenOptions Creating(Disposition disposition = Disposition::CreateAlways,
                     uint32_t attributes = kAttributeNormal) {
  OpenOptions options;
  options.access = Access::ReadWrite;
  options.disposition = disposition;
  options.attributes = attributes;
  return options;
}

OpenOptions Opening(Access access = Access::Read) {
  OpenOptions options;
  options.access = access;
  return options;
}

bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

class FilesTest : public Win32TempFolderTest {};

TEST_F(FilesTest, WritesReadsSeeksAndSizes) {
  File file = File::Open(Path("data"), Creating());
  ASSERT_TRUE(file.IsOpen());
  ASSERT_TRUE(file.Write("0123456789", 10));
  uint64_t size = 0;
  ASSERT_TRUE(file.Size(&size));
  EXPECT_EQ(size, 10u);
  ASSERT_TRUE(file.Seek(4));
  char buffer[16] = {};
  uint32_t got = 0;
  ASSERT_TRUE(file.ReadFully(buffer, sizeof buffer, &got));
  EXPECT_EQ(std::string(buffer, got), "456789");
  ASSERT_TRUE(file.Read(buffer, sizeof buffer, &got));  // at the end: success, nothing read
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadBytes("data").size(), 10u);
}

struct FailureCase {
  const char* name;
  std::function<bool(const std::string& folder, OsError* error)> operation;
  ErrorKind kind;
  DWORD code;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& failure) {
  return out << failure.name;
}

class FailureKindTest : public Win32TempFolderTest,
                        public ::testing::WithParamInterface<FailureCase> {};

// Each failure comes back as the system's code, its text without the line break, and the kind
// that callers decide on.
TEST_P(FailureKindTest, SortsTheSystemsCode) {
  const FailureCase& failure = GetParam();
  WriteBytes("present", {1, 2, 3});
  OsError error;
  EXPECT_FALSE(failure.operation(folder(), &error));
  EXPECT_EQ(error.kind, failure.kind);
  EXPECT_EQ(static_cast<DWORD>(error.code), failure.code);
  ASSERT_FALSE(error.message.empty());
  EXPECT_NE(error.message.back(), '\n');
  EXPECT_NE(error.message.back(), '.');
}

bool Opens(const std::string& path, const OpenOptions& options, OsError* error) {
  return File::Open(path, options, error).IsOpen();
}

const FailureCase kFailures[] = {
    {"MissingFile",
     [](const std::string& folder, OsError* error) {
       return Opens(folder + "\\missing", Opening(), error);
     },
     ErrorKind::NotFound, ERROR_FILE_NOT_FOUND},
    {"MissingFolder",
     [](const std::string& folder, OsError* error) {
       return Opens(folder + "\\no\\file", Creating(), error);
     },
     ErrorKind::NotFound, ERROR_PATH_NOT_FOUND},
    {"CreateNewOverExisting",
     [](const std::string& folder, OsError* error) {
       return Opens(folder + "\\present", Creating(Disposition::CreateNew), error);
     },
     ErrorKind::AlreadyExists, ERROR_FILE_EXISTS},
    {"ReadOfAFileBeingWritten",
     [](const std::string& folder, OsError* error) {
       File held = File::Open(folder + "\\present", Opening(Access::ReadWrite));
       return !held.IsOpen() || Opens(folder + "\\present", Opening(), error);
     },
     ErrorKind::InUse, ERROR_SHARING_VIOLATION},
    {"ExistingFolder",
     [](const std::string& folder, OsError* error) { return CreateFolder(folder, error); },
     ErrorKind::AlreadyExists, ERROR_ALREADY_EXISTS},
};

INSTANTIATE_TEST_SUITE_P(Files, FailureKindTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(FilesTest, ReadersShareAFileAndAWriterExcludesEveryOtherOpen) {
  WriteBytes("held", {1, 2, 3});
  ExpectReadersShareAndWritersExclude(Path("held"));
}

// A restored file's attributes come from a set's header: attribute bits are applied, while
// bits that CreateFileA would take as options (delete on close, overlapped I/O) are not.
TEST_F(FilesTest, CreateAppliesAttributesButNeverOptionFlags) {
  const uint32_t fromHeader = kAttributeHidden | kAttributeArchive | FILE_FLAG_DELETE_ON_CLOSE |
                              FILE_FLAG_OVERLAPPED | kAttributeDirectory;
  File file = File::Open(Path("restored"), Creating(Disposition::CreateAlways, fromHeader));
  ASSERT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.Write("abc", 3));  // an overlapped handle would refuse this
  ASSERT_TRUE(file.Close());
  uint32_t attributes = GetAttributes(Path("restored"));
  ASSERT_NE(attributes, kInvalidAttributes);  // still there after the close
  EXPECT_TRUE(attributes & kAttributeHidden);
  EXPECT_FALSE(attributes & kAttributeDirectory);
}

// A restored file takes the read-only attribute from a set's header, and Windows refuses to
// delete a read-only file: a failed join must still take its partial file back, while a user's
// read-only file stays as it is.
TEST_F(FilesTest, AFailedJobTakesBackItsReadOnlyPartialFile) {
  File users = File::Open(Path("users"), Creating(Disposition::CreateNew, kAttributeReadOnly));
  ASSERT_TRUE(users.IsOpen());
  ASSERT_TRUE(users.Close());
  OsError error;
  EXPECT_FALSE(DeleteFile(Path("users"), &error));
  EXPECT_EQ(error.kind, ErrorKind::AccessDenied);
  EXPECT_TRUE(Exists(Path("users")));

  OutputFile restored;
  JobFailure failure;
  ASSERT_TRUE(restored.Create(Path("restored.bin"), kAttributeReadOnly | kAttributeArchive,
                              kDefaultPermissions, &failure));
  ASSERT_TRUE(restored.file().Write("abc", 3));
  const std::string partial = restored.partialPath();
  ASSERT_TRUE(Exists(partial));
  restored.Discard();
  EXPECT_FALSE(Exists(partial));
  EXPECT_FALSE(Exists(Path("restored.bin")));
}

TEST_F(FilesTest, TruncateCutsAndPositionsButNeverLengthens) {
  ExpectTruncateCutsAndPositionsButNeverLengthens(Path("t"));
  EXPECT_EQ(ReadBytes("t"), std::vector<uint8_t>({'a', 'b', 'X'}));
}

TEST_F(FilesTest, ReplaceMovesOverAnExistingFile) {
  WriteBytes("new", {1});
  WriteBytes("old", {2, 2});
  ASSERT_TRUE(ReplaceFile(Path("new"), Path("old")));
  EXPECT_FALSE(Exists(Path("new")));
  EXPECT_EQ(ReadBytes("old"), std::vector<uint8_t>({1}));
}

TEST_F(FilesTest, RenameReplacesOnlyTheFileItIsGiven) {
  ExpectRenameReplacesOnlyTheFileGiven(folder());
}

TEST_F(FilesTest, TimesRoundTripAndZeroLeavesAStampAsItIs) {
  File file = File::Open(Path("stamped"), Creating());
  ASSERT_TRUE(file.IsOpen());
  FileTimes before;
  ASSERT_TRUE(file.GetTimes(&before));
  FileTimes wanted;
  wanted.creation = 125000000000000000ull;   // 1997
  wanted.lastWrite = 130000000000000000ull;  // 2012
  ASSERT_TRUE(file.SetTimes(wanted));
  FileTimes after;
  ASSERT_TRUE(file.GetTimes(&after));
  // Wine keeps no creation time of its own on Linux file systems.
  if (!RunningUnderWine()) {
    EXPECT_EQ(after.creation, wanted.creation);
  }
  EXPECT_EQ(after.lastWrite, wanted.lastWrite);
  EXPECT_NE(after.lastAccess, 0u);  // not set to 0: left alone
}

TEST_F(FilesTest, SamePathIgnoresCaseAndSpellings) {
  WriteBytes("Seg0001.vlp", {1});
  WriteBytes("other.vlp", {1});
  EXPECT_TRUE(SamePath(Path("Seg0001.vlp"), Path("SEG0001.VLP")));
  EXPECT_TRUE(SamePath(Path("Seg0001.vlp"), folder() + "\\.\\seg0001.vlp"));
  EXPECT_FALSE(SamePath(Path("Seg0001.vlp"), Path("other.vlp")));
  // Files that do not exist yet compare by their full paths.
  EXPECT_TRUE(SamePath(Path("New.bin"), Path("new.BIN")));
  EXPECT_FALSE(SamePath(Path("new.bin"), Path("new.bin2")));
}

TEST_F(FilesTest, WriteBudgetStoresWhatFitsThenFailsAsAFullDisk) {
  Faults().writeBudget = 6;
  File file = File::Open(Path("w"), Creating());
  ASSERT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.Write("abcd", 4));
  OsError error;
  EXPECT_FALSE(file.Write("efgh", 4, &error));
  EXPECT_EQ(error.kind, ErrorKind::DiskFull);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadBytes("w"), std::vector<uint8_t>({'a', 'b', 'c', 'd', 'e', 'f'}));
}

TEST_F(FilesTest, ReadBudgetGivesShortReadsAndAFailedReadIsAnError) {
  WriteBytes("r", std::vector<uint8_t>(50, 7));
  Faults().readBudget = 20;
  File file = File::Open(Path("r"), Opening());
  uint8_t buffer[50];
  uint32_t got = 0;
  EXPECT_TRUE(file.ReadFully(buffer, sizeof buffer, &got));
  EXPECT_EQ(got, 20u);

  ResetFaults();
  Faults().failReadAfter = 5;
  ASSERT_TRUE(file.Seek(0));
  OsError error;
  EXPECT_FALSE(file.ReadFully(buffer, sizeof buffer, &got, &error));
  EXPECT_EQ(error.code, ERROR_READ_FAULT);
  EXPECT_TRUE(file.ReadFully(buffer, sizeof buffer, &got));  // one failure, then reads go on
  EXPECT_EQ(got, 45u);
}

// The hooks sit in front of every call that matters for the user's data, and an injected
// failure reads as access denied.
TEST_F(FilesTest, InjectedFailuresReadAsAccessDenied) {
  WriteBytes("a.vlp", {1});
  const std::function<bool(OsError*)> operations[] = {
      [&](OsError* e) { return File::Open(Path("a.vlp"), Opening(), e).IsOpen(); },
      [&](OsError* e) { return File::Open(Path("b.vlp"), Creating(), e).IsOpen(); },
      [&](OsError* e) { return CreateFolder(Path("d"), e); },
      [&](OsError* e) { return ReplaceFile(Path("a.vlp"), Path("e"), e); },
  };
  Faults().failOpenMatch = "a.vlp";
  Faults().failOpens = -1;
  Faults().failCreateMatch = folder();
  Faults().failCreateFolder = true;
  Faults().failReplace = true;
  for (const auto& operation : operations) {
    OsError error;
    EXPECT_FALSE(operation(&error));
    EXPECT_EQ(error.kind, ErrorKind::AccessDenied);
  }
  EXPECT_FALSE(Exists(Path("b.vlp")));
  EXPECT_FALSE(Exists(Path("d")));
  EXPECT_TRUE(Exists(Path("a.vlp")));
}

}  // namespace
