// `vlip verify SEGMENT`: every segment of the set against the set's checksum file, reading only;
// of a set of raw pieces, whose checksum file tells what the set holds, also its batch file.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/RecoveryReport.h"
#include "cli/SegmentSearch.h"
#include "cli/SetHeader.h"
#include "engine/BatchFile.h"
#include "engine/SegmentFormat.h"
#include "engine/SetCheck.h"
#include "engine/WorkerPool.h"

namespace {

// What hashing one segment file found.
struct SegmentDigest {
  bool read = false;
  platform::Sha256Digest digest{};
  platform::OsError error;
};

// The segment files that one task of the pool hashes: about a MiB of them. Handing a task to a
// worker costs more than hashing a segment of a few KB, so a set of small segments goes in runs.
constexpr uint64_t kBytesPerTask = 1 << 20;

// How many segments one task hashes, from the size of the first, which all but the last share.
size_t SegmentsPerTask(const std::string& firstSegment) {
  platform::File file = platform::File::Open(firstSegment, platform::OpenOptions());
  uint64_t size = 0;
  if (!file.IsOpen() || !file.Size(&size) || size >= kBytesPerTask) return 1;
  return static_cast<size_t>(kBytesPerTask / std::max<uint64_t>(size, 1));
}

// What `vlip verify` says of a set with headers about its encryption string, which only a join
// can check: the key of a sealed set is derived only by a join, and a 1.3 set's string shows only
// in the restored bytes, whose digest the checksum file holds.
const char* KeyNote(const InspectedSet& set) {
  if (set.kind == SetKind::Sealed)
    return "The encryption string cannot be checked without joining: a join with a wrong one "
           "stops before it writes anything.\n";
  return "If the set is enciphered, its encryption string cannot be checked without joining: a "
         "join with a wrong one stops and keeps nothing.\n";
}

// The set that verify checks: its files where the set's rule puts them, and what its checksum
// file says of them.
struct CheckedSet {
  std::string prefix;
  uint32_t count = 0;
  std::string sourceName;
  SetVariant variant = SetVariant::Headers;
  std::vector<SetFile> files;
  SetDigests expected;
};

// "1 of 3 segments is", "2 of 3 segments are": the verb agrees with the part.
std::string OfSegments(uint32_t part, uint32_t count) {
  return std::to_string(part) + " of " + std::to_string(count) + " segments " +
         (part == 1 ? "is" : "are");
}

// `clause`, after `text` and ", and " when `text` holds one already.
void AddClause(std::string* text, const std::string& clause) {
  *text += (text->empty() ? "" : ", and ") + clause;
}

// The set of raw pieces that the piece `named` (no header in its first one) belongs to, as its
// checksum file describes it. False, with `error`, when it has none that does; `notASet` is what
// to say when it has none at all.
bool ReadRawSet(const InspectedSet& named, const std::string& notASet, CheckedSet* set,
                std::string* error) {
  bool found = false;
  const std::string checksumPath = FindChecksumFile(named.base, &found);
  if (!found) {
    *error = notASet + ", and it has no checksum file " + Quoted(checksumPath) + " to verify it by";
    return false;
  }
  std::string text;
  JobFailure failure;
  if (ReadChecksumText(checksumPath, &text, &failure) != ChecksumFound::Read) {
    *error = FailureLine(failure);
    return false;
  }
  set->prefix = FileNameOfPath(named.base.c_str());
  set->variant = SetVariant::RawPieces;
  std::string problem;
  if (!RawSetOfChecksumText(text, set->prefix, &set->count, &set->sourceName, &problem) ||
      !ParseChecksumText(text, set->prefix, set->sourceName.c_str(), set->count, &set->expected,
                         &problem)) {
    *error = FailureLine(UnusableChecksumFile(checksumPath, problem));
    return false;
  }
  set->files = SetFilesOfBase(named.base, set->count, SetVariant::RawPieces);
  return true;
}

// The set with headers that `named` belongs to, as its header and checksum file describe it.
bool ReadHeaderSet(const InspectedSet& named, CheckedSet* set, std::string* error) {
  const std::string checksumPath = FindChecksumFile(named.base);
  set->prefix = SegmentPrefixOf(named.sourceName.c_str());
  set->count = named.header.segmentCount;
  set->sourceName = named.sourceName;
  set->files = named.files;
  JobFailure failure;
  // A sealed set's checksum file has no line for the source (ChecksumFile.h).
  const char* sourceLine = named.kind == SetKind::Sealed ? nullptr : set->sourceName.c_str();
  switch (ReadChecksumFile(checksumPath, set->prefix, sourceLine, set->count, &set->expected,
                           &failure)) {
    case ChecksumFound::Absent:
      *error = "the set has no checksum file " + Quoted(checksumPath) + ": it cannot be verified";
      return false;
    case ChecksumFound::Unusable:
      *error = FailureLine(failure);
      return false;
    case ChecksumFound::Read:
      break;
  }
  return true;
}

}  // namespace

int RunVerify(const CliOptions& options) {
  std::string error;
  InspectedSet named;
  CheckedSet set;
  if (!SetSegmentFolders(options.segmentFolders, &error)) return PrintFailure(error);
  if (!ReadSetHeader(options.file, &named, &error)) {
    if (named.headerlessFirst.empty() || !ReadRawSet(named, error, &set, &error))
      return PrintFailure(error);
  } else if (!ReadHeaderSet(named, &set, &error)) {
    return PrintFailure(error);
  }

  const uint32_t count = set.count;
  uint32_t bad = 0;
  uint32_t busy = 0;  // being written by another job: not checked, but not damaged either
  bool batchBad = false;
  bool batchBusy = false;
  // The lines of a set's files in the set's order: a raw set's batch file first, here, then the
  // segments.
  auto reportLine = [](const std::string& name, bool read, const platform::OsError& failed,
                       bool intact) {
    if (!read && failed.kind == platform::ErrorKind::NotFound)
      std::printf("%s: missing\n", name.c_str());
    else if (!read)
      std::printf("%s: cannot be read: %s\n", name.c_str(), Printable(failed.message).c_str());
    else
      std::printf("%s: %s\n", name.c_str(), intact ? "OK" : "damaged");
  };
  std::vector<std::string> paths;                     // segment 1 first
  std::vector<size_t> rows;                           // of set.files, by segment
  std::vector<bool> intact(set.files.size(), false);  // by row: matched its line
  for (size_t row = 0; row < set.files.size(); ++row) {
    const SetFile& file = set.files[row];
    if (file.kind == SetFileKind::Segment) {
      paths.push_back(FindSegment(file.path));
      rows.push_back(row);
      continue;
    }
    if (file.kind != SetFileKind::BatchFile) continue;
    const std::string path = FindSegment(file.path);
    const std::string name = Printable(FileNameOfPath(path.c_str()));
    platform::OsError failed;
    bool matches = false;
    const bool read = BatchFileMatches(path, set.prefix, count, set.sourceName, &matches, &failed);
    intact[row] = read && matches;
    if (!read && failed.kind == platform::ErrorKind::InUse) {
      batchBusy = true;
      std::printf("%s: busy, in use by another process: not checked\n", name.c_str());
      continue;
    }
    reportLine(name, read, failed, intact[row]);
    batchBad = !intact[row];
  }

  // Each segment's digest is its own: the pool hashes as many runs of segments at once as it has
  // workers, and the lines come out in the order of the segments. The search for the files stays
  // on this thread.
  const size_t perTask = paths.empty() ? 1 : SegmentsPerTask(paths[0]);
  WorkerPool& pool = WorkerPool::Shared();
  auto report = [&](size_t i, const SegmentDigest& found) {
    const std::string name = Printable(FileNameOfPath(paths[i].c_str()));
    if (!found.read && found.error.kind == platform::ErrorKind::InUse) {
      ++busy;
      std::printf("%s: busy, in use by another process: not checked\n", name.c_str());
      return;
    }
    intact[rows[i]] = found.read && found.digest == set.expected.segments[i];
    reportLine(name, found.read, found.error, intact[rows[i]]);
    if (!intact[rows[i]]) ++bad;
  };
  RunInOrder<std::vector<SegmentDigest>>(
      (paths.size() + perTask - 1) / perTask, WorkerPool::kQueuedPerWorker * pool.Size(),
      [&paths, perTask](size_t group) {
        std::vector<SegmentDigest> digests;
        for (size_t i = group * perTask; i < paths.size() && i < (group + 1) * perTask; ++i) {
          SegmentDigest& found = digests.emplace_back();
          found.read = DigestOfFile(paths[i], &found.digest, &found.error);
        }
        return digests;
      },
      [&](size_t group, std::vector<SegmentDigest>& digests) {
        for (size_t k = 0; k < digests.size(); ++k) report(group * perTask + k, digests[k]);
      },
      pool);
  if (set.variant == SetVariant::Headers) std::fputs(KeyNote(named), stdout);
  PrintRecoveryReport(named.base, count, set.files, bad != 0 || batchBad, intact);
  if (bad != 0 || batchBad) {
    std::string what;
    if (bad != 0) what = OfSegments(bad, count) + " missing or damaged";
    if (batchBad) AddClause(&what, std::string(kBatchFileName) + " is missing or damaged");
    return PrintFailure(what);
  }
  if (busy != 0 || batchBusy) {
    std::string what;
    if (busy != 0)
      what = OfSegments(busy, count) + " in use by another process and " +
             (busy == 1 ? "was" : "were") + " not checked";
    if (batchBusy)
      AddClause(&what,
                std::string(kBatchFileName) + " is in use by another process and was not checked");
    return PrintFailure(what + "; verify again when it is done");
  }
  // "All 3 segments are", "1 segment is", and with the batch file "... and UnVlip.bat are".
  const bool raw = set.variant == SetVariant::RawPieces;
  std::string all = count == 1 ? "1 segment" : "All " + std::to_string(count) + " segments";
  if (raw) all += std::string(" and ") + kBatchFileName;
  std::printf("%s %s present and intact.\n", all.c_str(), count == 1 && !raw ? "is" : "are");
  return EndStandardOutput();
}
