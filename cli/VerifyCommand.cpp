// `vlip verify SEGMENT`: every segment of the set against the set's checksum file, reading only.
#include <cstdio>

#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/SegmentSearch.h"
#include "cli/SetHeader.h"
#include "engine/SegmentFormat.h"
#include "engine/SetCheck.h"

namespace {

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

  uint32_t bad = 0;
  uint32_t busy = 0;  // being written by another job: not checked, but not damaged either
  for (const SetFile& segment : set.files) {
    if (segment.kind != SetFileKind::Segment) continue;
    const uint32_t number = segment.number;
    const std::string path = FindSegment(segment.path);
    const std::string name = Printable(FileNameOfPath(path.c_str()));
    platform::Sha256Digest digest;
    platform::OsError failed;
    const bool hashed = DigestOfFile(path, &digest, &failed);
    if (!hashed && failed.kind == platform::ErrorKind::InUse) {
      ++busy;
      std::printf("%s: busy, in use by another process: not checked\n", name.c_str());
    } else if (!hashed) {
      ++bad;
      if (failed.kind == platform::ErrorKind::NotFound)
        std::printf("%s: missing\n", name.c_str());
      else
        std::printf("%s: cannot be read: %s\n", name.c_str(), Printable(failed.message).c_str());
    } else if (digest != expected.segments[number - 1]) {
      ++bad;
      std::printf("%s: damaged\n", name.c_str());
    } else {
      std::printf("%s: OK\n", name.c_str());
    }
  }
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
