/*
 * Builds, runs and measures split and join jobs inside a test's own folder. Prepare fills options,
 * run and host; a join first needs a set, which it gets by preparing and running a split through
 * the same members, so they are rebuilt afterwards. Run hands the three to PerformJob, whose
 * pauses come back through JobFixtureHost::Sleep. Folder images taken before and after are
 * compared with Difference. The platform's fault plan and transferBlockSize are shared beyond the
 * fixture, so they are saved, reset or put back around each use.
 */
#include "tests/faults/JobFixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Cipher13.h"
#include "engine/CopySegment.h"
#include "engine/FirstSegment.h"
#include "engine/SegmentFormat.h"
#include "engine/Sizing.h"
#include "platform/Faults.h"

namespace {

// The split that makes a set and the join that reads it must use the same key.
constexpr char kKey[] = "Lantern";
constexpr int64_t kUnlimited = int64_t{1} << 40;  // a budget that no job here runs out of

}  // namespace

FolderImage ImageOf(const std::string& posixFolder) {
  FolderImage image;
  std::error_code ignored;
  // The error_code overload doesn't throw: a folder that cannot be opened yields the end iterator,
  // hence an empty image.
  for (const auto& entry : std::filesystem::directory_iterator(posixFolder, ignored)) {
    std::ifstream in(entry.path(), std::ios::binary);
    image[entry.path().filename().string()] =
        std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return image;
}

std::string Difference(const FolderImage& actual, const FolderImage& expected) {
  constexpr size_t kLastAccessAt = 621, kStampLength = 8;
  // Takes the bytes by value, so masking never alters the caller's images.
  auto comparable = [&](const std::string& name, std::vector<uint8_t> bytes) {
    bool first = name.size() > 8 && name.compare(name.size() - 8, 8, "0001.vlp") == 0;
    // Blanks bytes 621 to 628; a file shorter than 629 bytes is compared as it is.
    if (first && bytes.size() >= kLastAccessAt + kStampLength)
      std::fill_n(bytes.begin() + kLastAccessAt, kStampLength, 0);
    // The checksum file's first line is the first segment's digest, access time included.
    bool checksums = name.size() > 7 && name.compare(name.size() - 7, 7, ".sha256") == 0;
    auto lineEnd = std::find(bytes.begin(), bytes.end(), '\n');
    // The newline itself stays: "ab\ncd" is compared as "\ncd", so the later lines still count in
    // full.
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

void JobFixtureHost::Sleep(uint32_t) {
  // Pauses outside a media wait, or before StartProgress has supplied the run, return without
  // being counted.
  if (!run_ || run_->mediaWait.load() == 0) return;
  ++mediaWaits;
  // Runs before the wait is cleared, so a file that the callback puts back is in place when the
  // job tries again.
  if (onWait) onWait(mediaWaits);
  // With 2 confirmations, waits 1 and 2 are cleared and wait 3 ends the job, leaving mediaWaits at
  // 3.
  if (confirmations-- > 0) {
    run_->mediaWait = 0;
    return;
  }
  // Must precede the throw: unwinding runs the job's destructors, which could change what is on
  // disk.
  if (onEnd) onEnd();
  throw ProcessEndedAtMediaWait{};
}

JobResult JobFixture::Run() {
  JobResult result = PerformJob(options, *run, host);
  if (result.outcome == JobOutcome::Stopped) host.notices.push_back(result.failure.what);
  return result;
}

void JobFixture::SetUp() {
  TempFolderTest::SetUp();
  ASSERT_EQ(mkdir(Path("tmp").c_str(), 0755), 0);
  tmpdir_.Redirect(Path("tmp"));
  // Odd, small blocks: faults then fall inside blocks as well as between them.
  transferBlockSize = 97;
  WriteBytes("data.bin", source);
}

void JobFixture::TearDown() {
  tmpdir_.Restore();
  transferBlockSize = kBlockSize;
  TempFolderTest::TearDown();
}

FolderImage JobFixture::Inputs(TestJob kind) const {
  return IsSplit(kind) ? FolderImage{{"data.bin", ReadBytes("data.bin")}} : ImageOf(Path("set"));
}

CleanRun JobFixture::RunCounted(TestJob kind) {
  CleanRun clean;
  platform::Faults().writeBudget = kUnlimited;
  platform::Faults().readBudget = kUnlimited;
  clean.result = Run();
  // The budgets count down, so the amount used is the start less the remainder. Both must be read
  // before ResetFaults discards them.
  clean.bytesWritten = kUnlimited - platform::Faults().writeBudget;
  clean.bytesRead = kUnlimited - platform::Faults().readBudget;
  platform::ResetFaults();
  clean.output = ImageOf(OutputFolder(kind));
  return clean;
}

int64_t JobFixture::ChecksumReads(TestJob kind) const {
  if (IsSplit(kind)) return 0;
  const FolderImage inputs = Inputs(kind);
  auto checksums = inputs.find("data.sha256");
  return checksums == inputs.end() ? 0 : int64_t(checksums->second.size());
}

void JobFixture::Prepare(TestJob kind) {
  switch (kind) {
    case TestJob::SplitHeaders:
      return PrepareSplit(false, false, false);
    case TestJob::SplitRaw:
      return PrepareSplit(true, false, false);
    case TestJob::SplitEnciphered:
      return PrepareSplit(false, true, false);
    case TestJob::SplitRecovery:
      return PrepareSplit(false, true, false, 50);
    case TestJob::SplitRemovable:
      return PrepareSplit(false, false, true);
    case TestJob::Join:
      return PrepareJoin(false);
    case TestJob::JoinEnciphered:
      return PrepareJoin(true);
  }
}

void JobFixture::PrepareSplit(bool raw, bool enciphered, bool removable, uint32_t recoveryPercent) {
  // A fresh host also drops callbacks and counts, so tests set onWait, onEnd and confirmations
  // after Prepare.
  options = JobOptions();
  run = std::make_unique<JobRun>();
  host = JobFixtureHost();
  options.kind = JobKind::Split;
  options.variant = raw ? SetVariant::RawPieces : SetVariant::Headers;
  options.removableMedia = removable;
  options.recoveryPercent = recoveryPercent;
  if (recoveryPercent != 0) {
    // The recovery files cover the first segment, whose header holds the source's last access,
    // which Difference cannot mask there: a stamp past its last change, which reading then
    // leaves alone (relatime), keeps them alike from run to run.
    struct stat info;
    ASSERT_EQ(stat(Path("data.bin").c_str(), &info), 0);
    struct timespec times[2] = {info.st_mtim, info.st_mtim};
    // Derived from the modification time, so each repeated Prepare sets the same stamp.
    times[0].tv_sec += 60;
    ASSERT_EQ(utimensat(AT_FDCWD, Path("data.bin").c_str(), times, 0), 0);
  }
  if (removable) mkdir(Path("out").c_str(), 0755);
  if (enciphered) options.cipher = MakeCipher13(kKey, "");
  options.sourcePath = ProgramPath("data.bin");
  options.outputFolder = ProgramPath("out");
  // For recovery, 1,000 bytes give segments of 500; rounding up turns 1,001 into 501, which avoids
  // a third segment.
  options.sourceSize = source.size();
  // Two segments with recovery files: their packets, in every file, make the sweeps long.
  options.layout = LayoutBySize(options.sourceSize,
                                recoveryPercent != 0 ? (options.sourceSize + 1) / 2 : segmentBytes);
}

void JobFixture::PrepareJoin(bool enciphered) {
  // Checks just that the folder exists, so one test must keep to one join kind, and changes it
  // makes to the set last through later Prepare calls.
  if (!platform::IsDirectory(ProgramPath("set"))) {
    // The set, made once per test by a split without faults.
    platform::FaultPlan plan = platform::Faults();
    // Faults armed before Prepare would otherwise strike this split; they are put back once the
    // set is made.
    platform::ResetFaults();
    PrepareSplit(false, enciphered, false);
    options.outputFolder = ProgramPath("set");
    ASSERT_EQ(Run().outcome, JobOutcome::Finished);
    platform::Faults() = plan;
  }
  // Later Prepare calls leave the folder alone, so a finished join's output stays until the test
  // writes `older` again.
  if (!platform::IsDirectory(ProgramPath("restored"))) {
    mkdir(Path("restored").c_str(), 0755);
    WriteBytes("restored/data.bin", older);
  }
  options = JobOptions();
  run = std::make_unique<JobRun>();
  host = JobFixtureHost();
  // As inspection leaves it: the header read, the base remembered, join mode.
  std::vector<uint8_t> first = ReadBytes("set/data0001.vlp");
  // Guards the decode below, which reads up to kHeaderLength bytes from the buffer.
  ASSERT_GE(first.size(), kHeaderLength);
  options.kind = JobKind::Join;
  options.header =
      DecodeHeader(first.data() + kMagicLength, kHeaderLength - kMagicLength, SegmentHeader());
  options.setBase = ProgramPath("set\\data");
  options.outputFolder = ProgramPath("restored");
  if (enciphered) options.cipher = MakeCipher13(kKey, "");
}
