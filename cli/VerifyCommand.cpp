// `vlip verify SEGMENT`: every segment of the set against the set's checksum file, reading only.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/SegmentSearch.h"
#include "cli/SetHeader.h"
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

// What `vlip verify` always says: the checksum file holds the digest of the restored file, which
// only a join makes.
constexpr char kKeyNotChecked[] =
    "The encryption string cannot be checked without joining: a join with a wrong one stops "
    "and keeps nothing.\n";

}  // namespace

int RunVerify(const CliOptions& options) {
  std::string error;
  InspectedSet set;
  if (!ReadSetHeader(options.file, &set, &error)) return PrintFailure(error);
  const uint32_t count = set.header.segmentCount;
  const std::string checksumPath = FindChecksumFile(set.base);
  SetDigests expected;
  JobFailure failure;
  switch (ReadChecksumFile(checksumPath, SegmentPrefixOf(set.sourceName.c_str()),
                           set.sourceName.c_str(), count, &expected, &failure)) {
    case ChecksumFound::Absent:
      return PrintFailure("the set has no checksum file " + Quoted(checksumPath) +
                          ": it cannot be verified");
    case ChecksumFound::Unusable:
      return PrintFailure(failure);
    case ChecksumFound::Read:
      break;
  }

  // Each segment's digest is its own: the pool hashes as many runs of segments at once as it has
  // workers, and the lines come out in the order of the segments. The search for the files stays
  // on this thread.
  std::vector<std::string> paths;  // segment 1 first
  for (const SetFile& segment : set.files)
    if (segment.kind == SetFileKind::Segment) paths.push_back(FindSegment(segment.path));
  const size_t perTask = paths.empty() ? 1 : SegmentsPerTask(paths[0]);
  WorkerPool& pool = WorkerPool::Shared();
  uint32_t bad = 0;
  uint32_t busy = 0;  // being written by another job: not checked, but not damaged either
  auto report = [&](size_t i, const SegmentDigest& found) {
    const std::string name = Printable(FileNameOfPath(paths[i].c_str()));
    if (!found.read && found.error.kind == platform::ErrorKind::InUse) {
      ++busy;
      std::printf("%s: busy, in use by another process: not checked\n", name.c_str());
    } else if (!found.read) {
      ++bad;
      if (found.error.kind == platform::ErrorKind::NotFound)
        std::printf("%s: missing\n", name.c_str());
      else
        std::printf("%s: cannot be read: %s\n", name.c_str(),
                    Printable(found.error.message).c_str());
    } else if (found.digest != expected.segments[i]) {
      ++bad;
      std::printf("%s: damaged\n", name.c_str());
    } else {
      std::printf("%s: OK\n", name.c_str());
    }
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
  std::fputs(kKeyNotChecked, stdout);
  if (bad != 0)
    return PrintFailure(std::to_string(bad) + " of " + std::to_string(count) +
                        " segments are missing or damaged");
  if (busy != 0)
    return PrintFailure(std::to_string(busy) + " of " + std::to_string(count) +
                        " segments are in use by another process and were not checked; verify "
                        "again when it is done");
  std::printf("All %u segments are present and intact.\n", static_cast<unsigned>(count));
  return EndStandardOutput();
}
