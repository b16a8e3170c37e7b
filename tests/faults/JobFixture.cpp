#include "tests/faults/JobFixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Cipher.h"
#include "engine/CopySegment.h"
#include "engine/FirstSegment.h"
#include "engine/JobState.h"
#include "engine/MessageRequest.h"
#include "engine/SegmentFormat.h"
#include "engine/Sizing.h"
#include "engine/Text.h"
#include "platform/Faults.h"
#include "tests/support/FakeJobHost.h"

namespace {

constexpr char kKey[] = "Lantern";
constexpr int64_t kUnlimited = int64_t{1} << 40;  // a budget that no job here runs out of

}  // namespace

FolderImage ImageOf(const std::string& posixFolder) {
  FolderImage image;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(posixFolder, ignored)) {
    std::ifstream in(entry.path(), std::ios::binary);
    image[entry.path().filename().string()] =
        std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return image;
}

std::string Difference(const FolderImage& actual, const FolderImage& expected) {
  constexpr size_t kLastAccessAt = 621, kStampLength = 8;
  auto comparable = [&](const std::string& name, std::vector<uint8_t> bytes) {
    bool first = name.size() > 8 && name.compare(name.size() - 8, 8, "0001.vlp") == 0;
    if (first && bytes.size() >= kLastAccessAt + kStampLength)
      std::fill_n(bytes.begin() + kLastAccessAt, kStampLength, 0);
    // The checksum file's first line is the first segment's digest, access time included.
    bool checksums = name.size() > 7 && name.compare(name.size() - 7, 7, ".sha256") == 0;
    auto lineEnd = std::find(bytes.begin(), bytes.end(), '\n');
    if (checksums && lineEnd != bytes.end()) bytes.erase(bytes.begin(), lineEnd);
    return bytes;
  };
  for (const auto& file : expected) {
    auto match = actual.find(file.first);
    if (match == actual.end()) return file.first + " is missing";
    if (comparable(file.first, match->second) != comparable(file.first, file.second)) {
      return file.first + " has " + std::to_string(match->second.size()) +
             " bytes that differ from the " + std::to_string(file.second.size()) + " expected";
    }
  }
  for (const auto& file : actual) {
    if (!expected.count(file.first)) return file.first + " is not expected";
  }
  return std::string();
}

void JobFixtureHost::ShowMessage() {
  const char* line2 = messageRequest.messageLine2.load();
  if (messageRequest.messageKind.load() == kMessageNotice) notices.push_back(line2 ? line2 : "");
  CloseMessageWithContinue();
}

void JobFixtureHost::Sleep(uint32_t) {
  if (job.mediaWait.load() == 0) return;
  ++mediaWaits;
  if (onWait) onWait(mediaWaits);
  if (confirmations-- > 0) {
    job.mediaWait = 0;
    return;
  }
  if (onEnd) onEnd();
  throw ProcessEndedAtMediaWait{};
}

void JobFixtureHost::EndProcess(uint32_t) {
  throw ProcessEndedAtMediaWait{};
}

void JobFixture::SetUp() {
  TempFolderTest::SetUp();
  ASSERT_EQ(mkdir(Path("tmp").c_str(), 0755), 0);
  tmpdir_.Redirect(Path("tmp"));
  // Odd, small blocks: faults then fall inside blocks as well as between them.
  transferBlockSize = 97;
  SetDefaultEncryptionString("");
  WriteBytes("data.bin", source);
}

void JobFixture::TearDown() {
  tmpdir_.Restore();
  transferBlockSize = kBlockSize;
  TempFolderTest::TearDown();
}

FolderImage JobFixture::Inputs(JobKind kind) const {
  return IsSplit(kind) ? FolderImage{{"data.bin", ReadBytes("data.bin")}} : ImageOf(Path("set"));
}

CleanRun JobFixture::RunCounted(JobKind kind) {
  CleanRun clean;
  platform::Faults().writeBudget = kUnlimited;
  platform::Faults().readBudget = kUnlimited;
  clean.result = Run();
  clean.bytesWritten = kUnlimited - platform::Faults().writeBudget;
  clean.bytesRead = kUnlimited - platform::Faults().readBudget;
  platform::ResetFaults();
  clean.output = ImageOf(OutputFolder(kind));
  return clean;
}

int64_t JobFixture::SegmentReads(JobKind kind, int64_t bytesRead) const {
  if (IsSplit(kind)) return bytesRead;
  const FolderImage inputs = Inputs(kind);
  auto checksums = inputs.find("data.sha256");
  return bytesRead - (checksums == inputs.end() ? 0 : int64_t(checksums->second.size()));
}

void JobFixture::Prepare(JobKind kind) {
  switch (kind) {
    case JobKind::SplitHeaders:
      return PrepareSplit(false, false, false);
    case JobKind::SplitRaw:
      return PrepareSplit(true, false, false);
    case JobKind::SplitEnciphered:
      return PrepareSplit(false, true, false);
    case JobKind::SplitRemovable:
      return PrepareSplit(false, false, true);
    case JobKind::Join:
      return PrepareJoin(false);
    case JobKind::JoinEnciphered:
      return PrepareJoin(true);
  }
}

void JobFixture::PrepareSplit(bool raw, bool enciphered, bool removable) {
  ResetJobState();
  ResetMessageRequest();
  host = JobFixtureHost();
  job.splitting = 1;
  job.rebuildMethod = raw ? 1 : 0;
  job.removableMedia = removable ? 1 : 0;
  if (removable) mkdir(Path("out").c_str(), 0755);
  if (enciphered) {
    job.encrypt = 1;
    CopyText(job.encryptionString, kKey);
  }
  CopyText(job.sourcePath, ProgramPath("data.bin").c_str());
  CopyText(job.outputFolder, ProgramPath("out").c_str());
  job.sourceSize = static_cast<uint32_t>(source.size());
  const SegmentLayout layout = LayoutBySize(job.sourceSize, segmentBytes);
  job.segmentSize = layout.segmentSize;
  job.segmentCount = layout.segmentCount;
  job.lastSegmentSize = layout.lastSegmentSize;
}

void JobFixture::PrepareJoin(bool enciphered) {
  if (!platform::IsDirectory(ProgramPath("set"))) {
    // The set, made once per test by a split without faults.
    platform::FaultPlan plan = platform::Faults();
    platform::ResetFaults();
    PrepareSplit(false, enciphered, false);
    CopyText(job.outputFolder, ProgramPath("set").c_str());
    ASSERT_EQ(Run().outcome, JobOutcome::Finished);
    platform::Faults() = plan;
  }
  if (!platform::IsDirectory(ProgramPath("restored"))) {
    mkdir(Path("restored").c_str(), 0755);
    WriteBytes("restored/data.bin", older);
  }
  ResetJobState();
  ResetMessageRequest();
  host = JobFixtureHost();
  // As inspection leaves it: the header read, the base remembered, join mode.
  std::vector<uint8_t> first = ReadBytes("set/data0001.vlp");
  ASSERT_GE(first.size(), kHeaderLength);
  TakeHeader(
      DecodeHeader(first.data() + kMagicLength, kHeaderLength - kMagicLength, SegmentHeader()));
  CopyText(job.segmentBase, ProgramPath("set\\data").c_str());
  CopyText(job.outputFolder, ProgramPath("restored").c_str());
  job.splitting = 0;
  if (enciphered) {
    job.encrypt = 1;
    CopyText(job.encryptionString, kKey);
  }
}
