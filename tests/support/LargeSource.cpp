#include "tests/support/LargeSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kAcross = 128 * 1024;  // half of it past the 4 GiB line, short of the end
constexpr uint64_t kEnd = 32 * 1024;

bool WriteAt(int fd, uint64_t offset, const std::vector<uint8_t>& bytes) {
  return pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
         static_cast<ssize_t>(bytes.size());
}

}  // namespace

bool MakeLargeSource(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const uint64_t line = uint64_t{1} << 32;
  static_assert((uint64_t{1} << 32) + kAcross / 2 + kEnd <= kLargeSourceSize, "apart");
  bool made = ftruncate(fd, static_cast<off_t>(kLargeSourceSize)) == 0 &&
              WriteAt(fd, 0, PatternBytes(kMiB, 1)) &&
              WriteAt(fd, line - kAcross / 2, PatternBytes(kAcross, 2)) &&
              WriteAt(fd, kLargeSourceSize - kEnd, PatternBytes(kEnd, 3));
  return close(fd) == 0 && made;
}

namespace {

// Where the run of data or hole that holds `offset` ends in `fd` (`whence` SEEK_HOLE: the data
// run; SEEK_DATA: the hole), or `size` when it reaches the end. A file system that cannot tell
// reports the whole file as data.
uint64_t RunEnd(int fd, uint64_t offset, int whence, uint64_t size) {
  off_t at = lseek(fd, static_cast<off_t>(offset), whence);
  return at < 0 ? size : std::min<uint64_t>(static_cast<uint64_t>(at), size);
}

// True when the bytes from `offset` to `end` are the same in both files.
bool SameRange(int a, int b, uint64_t offset, uint64_t end) {
  std::vector<uint8_t> left(4 * kMiB), right(4 * kMiB);
  while (offset < end) {
    size_t part = static_cast<size_t>(std::min<uint64_t>(end - offset, left.size()));
    if (pread(a, left.data(), part, static_cast<off_t>(offset)) != static_cast<ssize_t>(part) ||
        pread(b, right.data(), part, static_cast<off_t>(offset)) != static_cast<ssize_t>(part) ||
        !std::equal(left.begin(), left.begin() + part, right.begin()))
      return false;
    offset += part;
  }
  return true;
}

}  // namespace

// Only what either file holds as data is read: where both have a hole, both read as zeros.
bool SameFileBytes(const std::string& first, const std::string& second) {
  int a = open(first.c_str(), O_RDONLY);
  int b = open(second.c_str(), O_RDONLY);
  struct stat infoA, infoB;
  bool same = a >= 0 && b >= 0 && fstat(a, &infoA) == 0 && fstat(b, &infoB) == 0 &&
              infoA.st_size == infoB.st_size;
  const uint64_t size = same ? static_cast<uint64_t>(infoA.st_size) : 0;
  for (uint64_t at = 0; same && at < size;) {
    uint64_t data = std::min(RunEnd(a, at, SEEK_DATA, size), RunEnd(b, at, SEEK_DATA, size));
    if (data >= size) break;
    uint64_t end = std::max(RunEnd(a, data, SEEK_HOLE, size), RunEnd(b, data, SEEK_HOLE, size));
    same = SameRange(a, b, data, end);
    at = end;
  }
  if (a >= 0) close(a);
  if (b >= 0) close(b);
  return same;
}

bool RoomForLargeRoundTrip(const std::string& folder) {
  struct statvfs info;
  if (statvfs(folder.c_str(), &info) != 0) return false;
  const uint64_t free = uint64_t{info.f_bavail} * info.f_frsize;
  return free > 2 * kLargeSourceSize + 2 * 1024 * kMiB;  // and 2 GiB to spare for the rest
}

bool KeepsHoles(const std::string& folder) {
  const std::string probe = folder + "/holes-probe";
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  struct stat info;
  bool holes = ftruncate(fd, 1 << 20) == 0 && fstat(fd, &info) == 0 && info.st_blocks == 0;
  close(fd);
  unlink(probe.c_str());
  return holes;
}
