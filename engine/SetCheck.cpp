/*
 * Compares a set with its checksum file: it locates and reads that file, hashes files, lists the
 * segments whose digests differ and words the resulting failures. ReadChecksumFile builds on
 * ReadChecksumText and adds the parsing; both keep an absent file apart from an unusable one, and
 * fill the failure only for the latter. During a copy, SetHashing holds three digest workers, and
 * its results are complete only after EndSet has succeeded. The remaining functions keep no state
 * between calls.
 */
#include "engine/SetCheck.h"

#include <vector>

#include "engine/BatchFile.h"
#include "engine/SegmentFormat.h"
#include "engine/TransferBuffer.h"
#include "platform/Files.h"

using platform::File;
using platform::OsError;
using platform::Sha256Digest;

namespace {

constexpr char kCannotRead[] = "Cannot read checksum file";
constexpr char kUnusable[] = "Checksum file cannot be used";
constexpr char kCannotHash[] = "Cannot compute SHA-256";
// A verify hashes as many files at once as there are processors, each through a block of its
// own: a quarter MiB reads in few calls and keeps the sum of the blocks at a few MiB.
constexpr uint32_t kReadBlock = 256 << 10;
constexpr char kDanglingLink[] = "it is a symbolic link whose target is missing";

}  // namespace

// The segment worker is not finished here, because EndSegment has already ended the digest of each
// segment. The plain and stored digests run across all segments, so they end only now, and they
// must end before Collect asks for them.
bool SetHashing::EndSet(JobFailure* failure) {
  plain_.Finish();
  stored_.Finish();
  OsError error;
  std::vector<Sha256Digest> plain;
  std::vector<Sha256Digest> stored;
  if (!segment_.Collect(&digests_.segments, &error) || !plain_.Collect(&plain, &error) ||
      !stored_.Collect(&stored, &error)) {
    *failure = Failure(kCannotHash, std::string(), error);
    return false;
  }
  // The digest that the Finish above ended is the last in its list; back() relies on the list not
  // being empty.
  digests_.source = plain.back();
  storedPayloads_ = stored.back();
  return true;
}

// Rewinds all three workers, since a segment that is read again would otherwise be counted twice
// in the running plain and stored digests. It relies on MarkSegmentStart having been called when
// the segment began.
bool SetHashing::BackToSegmentStart(JobFailure* failure) {
  OsError error;
  if (!segment_.Rewind(&error) || !plain_.Rewind(&error) || !stored_.Rewind(&error)) {
    *failure = Failure(kCannotHash, std::string(), error);
    return false;
  }
  return true;
}

std::string LocateChecksumFile(const std::string& setBase,
                               const std::function<std::string(const std::string&)>& locate,
                               bool* found) {
  // The order of ChecksumPaths decides when several candidates exist: the first taken name wins.
  // NameTaken is asked rather than opening the file, so an unreadable file is still located and
  // its problem is reported by the later read.
  for (const std::string& name : ChecksumPaths(setBase)) {
    std::string located = locate(name);
    if (platform::NameTaken(located)) {
      if (found) *found = true;
      return located;
    }
  }
  if (found) *found = false;
  return locate(ChecksumPath(setBase));
}

ChecksumFound ReadChecksumText(const std::string& path, std::string* text, JobFailure* failure) {
  OsError error;
  File file = File::Open(path, platform::OpenOptions(), &error);
  if (!file.IsOpen()) {
    // A symbolic link of the name is there, also when its target is missing: the set has a
    // checksum file, which cannot be read.
    const bool taken = platform::NameTaken(path);
    if (error.kind == platform::ErrorKind::NotFound && !taken) return ChecksumFound::Absent;
    *failure = Failure(kCannotRead, path, error);
    if (error.kind == platform::ErrorKind::NotFound) failure->reason = kDanglingLink;
    return ChecksumFound::Unusable;
  }
  uint64_t size = 0;
  if (!file.Size(&size, &error)) {
    *failure = Failure(kCannotRead, path, error);
    return ChecksumFound::Unusable;
  }
  // Checked before the text is allocated and the size narrowed to 32 bits, so an oversized file
  // costs no memory.
  if (size > kMaxChecksumFileSize) {
    *failure = UnusableChecksumFile(path, kChecksumFileTooLarge);
    return ChecksumFound::Unusable;
  }
  text->assign(static_cast<size_t>(size), '\0');
  uint32_t got = 0;
  if (!file.ReadFully(&(*text)[0], static_cast<uint32_t>(size), &got, &error)) {
    *failure = Failure(kCannotRead, path, error);
    return ChecksumFound::Unusable;
  }
  // The file may have shrunk since its size was asked; cutting to the bytes read drops the zeros
  // left over from the assign.
  text->resize(got);
  return ChecksumFound::Read;
}

ChecksumFound ReadChecksumFile(const std::string& path, const std::string& prefix,
                               const char* sourceName, uint32_t segmentCount, SetDigests* digests,
                               JobFailure* failure) {
  std::string text;
  const ChecksumFound found = ReadChecksumText(path, &text, failure);
  // Absent and Unusable pass through unchanged; for Unusable the failure is already filled in.
  if (found != ChecksumFound::Read) return found;
  std::string problem;
  if (!ParseChecksumText(text, prefix, sourceName, segmentCount, digests, &problem)) {
    *failure = UnusableChecksumFile(path, problem);
    return ChecksumFound::Unusable;
  }
  return ChecksumFound::Read;
}

JobFailure UnusableChecksumFile(const std::string& path, const std::string& problem) {
  JobFailure failure = Failure(kUnusable, path);
  failure.reason = problem;
  return failure;
}

// The return value says whether the file could be read, and `matches` whether its bytes agree. A
// file that was read but differs therefore gives true with `matches` false.
bool BatchFileMatches(const std::string& path, const std::string& prefix, uint32_t count,
                      const std::string& sourceName, bool* matches, OsError* error) {
  *matches = false;
  const std::string expected = BatchText(prefix.c_str(), count, sourceName.c_str());
  File file = File::Open(path, platform::OpenOptions(), error);
  if (!file.IsOpen()) return false;
  // One byte more than expected tells a longer file.
  std::string text(expected.size() + 1, '\0');
  // With 100 bytes expected, up to 101 are asked for: a file of 150 bytes yields 101 and one of 60
  // yields 60, and both differ in length from the expected text.
  uint32_t got = 0;
  if (!file.ReadFully(&text[0], static_cast<uint32_t>(text.size()), &got, error)) return false;
  text.resize(got);
  *matches = text == expected;
  return true;
}

bool DigestOfFile(const std::string& path, Sha256Digest* digest, OsError* error) {
  File file = File::Open(path, platform::OpenOptions(), error);
  if (!file.IsOpen()) return false;
  std::vector<uint8_t> block(kReadBlock);
  platform::Sha256 hash;
  // Reads block by block until a read yields 0 bytes, which marks the end, so memory use does not
  // grow with the file. An empty file gets the digest of no bytes.
  for (;;) {
    uint32_t got = 0;
    if (!file.Read(block.data(), kReadBlock, &got, error)) return false;
    if (got == 0) break;
    if (!hash.Update(block.data(), got, error)) return false;
  }
  return hash.Final(digest, error);
}

std::vector<uint32_t> DamagedSegments(const SetDigests& expected,
                                      const std::vector<Sha256Digest>& found) {
  std::vector<uint32_t> damaged;
  // A segment without a digest in `found` counts as damaged: with three expected and two found,
  // number 3 is listed. Digests beyond the expected ones are ignored. The numbers come out
  // ascending.
  for (size_t i = 0; i < expected.segments.size(); ++i)
    if (i >= found.size() || found[i] != expected.segments[i])
      damaged.push_back(static_cast<uint32_t>(i + 1));
  return damaged;
}

JobFailure DamageFailure(const std::string& prefix, const std::vector<uint32_t>& numbers) {
  JobFailure failure;
  // A single segment goes into `subject` and leaves `files` empty; several go into `files` and
  // leave `subject` empty.
  if (numbers.size() == 1) {
    failure.subject = SegmentName(prefix, numbers[0]);
    failure.what = "Segment " + failure.subject + " is damaged";
    return failure;
  }
  failure.what = std::to_string(numbers.size()) + " segments are damaged";
  for (uint32_t number : numbers) failure.files.push_back(SegmentName(prefix, number));
  return failure;
}

JobFailure NotEncipheredFailure(const std::string& restoredName) {
  JobFailure failure = Failure("The set is not enciphered", restoredName);
  failure.reason = "join it without deciphering";
  return failure;
}

JobFailure WrongKeyFailure(bool deciphered, const std::string& restoredName) {
  // Once a cipher has been applied, the string is named as the cause; the cases below apply only
  // to a join without one.
  if (deciphered) return Failure("The encryption string is wrong", restoredName);
  // A 1.3 set records nothing of its cipher, so a plain join cannot tell an enciphered set from
  // a checksum file whose last line was changed: both causes are named, neither asserted. Short
  // enough for the two lines that the windows' notice has for it.
  JobFailure failure = Failure("Restored file does not match", restoredName);
  failure.reason = "the set may be enciphered, or its checksum file is wrong";
  return failure;
}
