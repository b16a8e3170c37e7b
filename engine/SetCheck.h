// Checking a set against its checksum file: finding and reading the file beside the set,
// hashing a segment file whole, and the failures that name what does not match.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ChecksumFile.h"
#include "engine/DigestWorker.h"
#include "engine/JobFailure.h"

// The digests of a set while a job copies it: every segment file whole, one after another, and
// the plain bytes of the source (split) or of the restored file (join), each on a worker of its
// own beside the copy; for a join with the 1.3 cipher also the payloads as stored, one after
// another (storedPayloads).
class SetHashing {
 public:
  DigestWorker& segment() { return segment_; }
  DigestWorker& plain() { return plain_; }
  DigestWorker& stored() { return stored_; }
  // Ends the digest of the segment being copied; it becomes the next segment's.
  void EndSegment() { segment_.Finish(); }
  // Remembers where the plain and the stored digest stand as a segment starts.
  void MarkSegmentStart() {
    plain_.Mark();
    stored_.Mark();
  }
  // Takes the digests back to the start of the segment, for a join that reads it again.
  bool BackToSegmentStart(JobFailure* failure);
  // Ends the digest of the plain bytes and waits for every digest of the set.
  bool EndSet(JobFailure* failure);
  // Complete once EndSet has returned true.
  const SetDigests& digests() const { return digests_; }
  // The digest of what stored() was given, once EndSet has returned true.
  const platform::Sha256Digest& storedPayloads() const { return storedPayloads_; }

 private:
  DigestWorker segment_;
  DigestWorker plain_;
  DigestWorker stored_;
  SetDigests digests_;
  platform::Sha256Digest storedPayloads_{};
};

enum class ChecksumFound {
  Absent,    // nothing of that name: a set made by an earlier version, or copied without it
  Read,      // read, and every line is one of the set's
  Unusable,  // it cannot be read (a symbolic link to nothing, a folder), is too large, or
             // does not parse: `failure` says why
};

// Where the checksum file of the set at `setBase` lies: `locate` gives the path under which a
// file of the set is found (the host's LocateSegment), tried for each of ChecksumPaths in turn.
// The first such path that names something; ChecksumPath's when none does, with `found`, when
// given, false.
std::string LocateChecksumFile(const std::string& setBase,
                               const std::function<std::string(const std::string&)>& locate,
                               bool* found = nullptr);

// Reads the whole checksum file at `path`, as the host located it, into `text`: Read, Absent
// or Unusable (it cannot be read, or is too large for any set's).
ChecksumFound ReadChecksumText(const std::string& path, std::string* text, JobFailure* failure);

// Reads the checksum file at `path`, as the host located it, for the set of
// `segmentCount` segments named from `prefix` and made from `sourceName` (see ParseChecksumText).
ChecksumFound ReadChecksumFile(const std::string& path, const std::string& prefix,
                               const char* sourceName, uint32_t segmentCount, SetDigests* digests,
                               JobFailure* failure);

// The failure of a checksum file at `path` whose text does not parse, for `problem`.
JobFailure UnusableChecksumFile(const std::string& path, const std::string& problem);

// Whether the batch file at `path` is the one that a split writes for pieces 1 to `count` named
// from `prefix` of the file `sourceName` (BatchText), byte for byte. False, with `error`, when it
// cannot be read.
bool BatchFileMatches(const std::string& path, const std::string& prefix, uint32_t count,
                      const std::string& sourceName, bool* matches, platform::OsError* error);

// The digest of the whole file at `path`, read from its start. Safe to call from several
// threads at once, for different files.
bool DigestOfFile(const std::string& path, platform::Sha256Digest* digest,
                  platform::OsError* error);

// The numbers (from 1) of the segments whose digests in `found` differ from `expected`.
std::vector<uint32_t> DamagedSegments(const SetDigests& expected,
                                      const std::vector<platform::Sha256Digest>& found);

// The failure that names the damaged segments `numbers` of the set of `prefix`: "Segment
// repo0002.vlp is damaged" for one (its name the failure's subject); for several, how many, and
// their names as the failure's files.
JobFailure DamageFailure(const std::string& prefix, const std::vector<uint32_t>& numbers);

// The failure of a join whose segments all match and whose restored bytes do not: with a
// cipher (`deciphered`), the encryption string is wrong; without one, the set is enciphered or
// the checksum file's line for the restored file is wrong.
JobFailure WrongKeyFailure(bool deciphered, const std::string& restoredName);
// The failure of a join with the 1.3 cipher whose payloads, as stored, are what the checksum
// file records of the source: the set was never enciphered, and deciphering spoils it.
JobFailure NotEncipheredFailure(const std::string& restoredName);
