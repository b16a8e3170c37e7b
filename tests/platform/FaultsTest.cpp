// The fault plan as the POSIX backend applies it.
#include "platform/Faults.h"
#include "platform/Files.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

class FaultsTest : public TempFolderTest {
 protected:
  // CreateAlways makes these opens count as creations, which failCreateMatch governs; OpenExisting
  // goes by the default options and meets failOpenMatch instead.
  File Create(const std::string& name, OsError* error = nullptr) {
    OpenOptions options;
    options.access = Access::ReadWrite;
    options.disposition = Disposition::CreateAlways;
    return File::Open(ProgramPath(name), options, error);
  }
  File OpenExisting(const std::string& name, OsError* error = nullptr) {
    return File::Open(ProgramPath(name), OpenOptions(), error);
  }
};

TEST_F(FaultsTest, WriteBudgetStoresWhatFitsThenFailsAsFullDisk) {
  Faults().writeBudget = 7;
  File file = Create("w");
  EXPECT_TRUE(file.Write("abcd", 4));
  OsError error;
  // Four of the 7 bytes are spent, so this write stores "efg" and still reports failure; the next
  // one finds nothing left.
  EXPECT_FALSE(file.Write("efgh", 4, &error));
  EXPECT_EQ(error.kind, ErrorKind::DiskFull);
  EXPECT_EQ(error.message, "No space left on device");
  EXPECT_FALSE(file.Write("i", 1));
  file.Close();
  EXPECT_EQ(ReadBytes("w"), std::vector<uint8_t>({'a', 'b', 'c', 'd', 'e', 'f', 'g'}));
}

TEST_F(FaultsTest, ReadBudgetGivesShortReadsNotErrors) {
  WriteBytes("r", PatternBytes(100));
  Faults().readBudget = 30;
  File file = OpenExisting("r");
  uint8_t buffer[100];
  uint32_t got = 0;
  EXPECT_TRUE(file.ReadFully(buffer, 20, &got));
  EXPECT_EQ(got, 20u);
  // Of the 30 bytes 10 remain: ReadFully succeeds with a short count, so callers must check `got`.
  // The read after it gives 0, as at the end of a file, though the file holds 70 more bytes.
  EXPECT_TRUE(file.ReadFully(buffer, 20, &got));
  EXPECT_EQ(got, 10u);
  EXPECT_TRUE(file.Read(buffer, 20, &got));
  EXPECT_EQ(got, 0u);
}

// A failed read is an error, unlike the short reads of a budget; `failReads` counts the
// failures (-1: every read from then on).
TEST_F(FaultsTest, ReadFailuresComeAfterTheirBytesAndAreCounted) {
  WriteBytes("r", PatternBytes(100));
  Faults().failReadAfter = 30;
  Faults().failReads = 2;
  File file = OpenExisting("r");
  uint8_t buffer[100];
  uint32_t got = 0;
  OsError error;
  // The 30 bytes before the fault are delivered and counted even though the call fails. This uses
  // up the first of the two failures and the Read below the second.
  EXPECT_FALSE(file.ReadFully(buffer, 50, &got, &error));
  EXPECT_EQ(got, 30u);
  EXPECT_EQ(error.message, "Input/output error");
  EXPECT_FALSE(file.Read(buffer, 50, &got));
  // With the failures spent, reading goes on from byte 30, where 70 bytes are left, enough for all
  // 50.
  EXPECT_TRUE(file.ReadFully(buffer, 50, &got));
  EXPECT_EQ(got, 50u);

  Faults().failReadAfter = 0;
  Faults().failReads = -1;
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(file.Read(buffer, 1, &got));
}

TEST_F(FaultsTest, OpenFailuresMatchPathAndAreCounted) {
  WriteBytes("seg0001.vlp", {1});
  WriteBytes("other", {1});
  Faults().failOpenMatch = "0001";
  Faults().failOpens = 1;
  OsError error;
  // The one failure goes to the first matching path; "other" does not match, and the second try at
  // the same file succeeds because the count is used up.
  EXPECT_FALSE(OpenExisting("seg0001.vlp", &error).IsOpen());
  EXPECT_EQ(error.kind, ErrorKind::AccessDenied);
  EXPECT_TRUE(OpenExisting("other").IsOpen());
  EXPECT_TRUE(OpenExisting("seg0001.vlp").IsOpen());
  EXPECT_TRUE(Create("x0001").IsOpen());  // creating is not opening
  // A count of -1 does not run out, so repeated opens keep failing.
  Faults().failOpens = -1;
  EXPECT_FALSE(OpenExisting("seg0001.vlp").IsOpen());
  EXPECT_FALSE(OpenExisting("seg0001.vlp").IsOpen());
}

TEST_F(FaultsTest, CreateFolderAndReplaceFailures) {
  Faults().failCreateMatch = "0002";
  OsError error;
  EXPECT_FALSE(Create("a0002.vlp", &error).IsOpen());
  EXPECT_EQ(error.kind, ErrorKind::AccessDenied);
  // The refused creation must leave no empty file behind.
  EXPECT_FALSE(Exists(ProgramPath("a0002.vlp")));
  EXPECT_TRUE(Create("a0001.vlp").IsOpen());

  Faults().failCreateFolder = true;
  EXPECT_FALSE(CreateFolder(ProgramPath("d"), &error));
  EXPECT_FALSE(IsDirectory(ProgramPath("d")));

  Faults().failReplace = true;
  EXPECT_FALSE(ReplaceFile(ProgramPath("a0001.vlp"), ProgramPath("b")));
  // A failed replace leaves the source under its old name, so its data is not lost.
  EXPECT_TRUE(Exists(ProgramPath("a0001.vlp")));
}

TEST_F(FaultsTest, ResetEmptiesThePlan) {
  Faults().writeBudget = 0;
  Faults().failCreateFolder = true;
  // Without the reset, the zero budget would refuse the three bytes and the folder could not be
  // made.
  ResetFaults();
  EXPECT_TRUE(Create("w").Write("abc", 3));
  EXPECT_TRUE(CreateFolder(ProgramPath("d")));
}

}  // namespace
