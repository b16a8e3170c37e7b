#include "tests/support/LargeSource.h"

#include <fcntl.h>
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

bool SameFileBytes(const std::string& first, const std::string& second) {
  int a = open(first.c_str(), O_RDONLY);
  int b = open(second.c_str(), O_RDONLY);
  bool same = a >= 0 && b >= 0;
  std::vector<uint8_t> left(4 * kMiB), right(4 * kMiB);
  while (same) {
    ssize_t got = read(a, left.data(), left.size());
    ssize_t other =
        got > 0 ? read(b, right.data(), static_cast<size_t>(got)) : read(b, right.data(), 1);
    if (got < 0 || other != got) {
      same = false;
    } else if (got == 0) {
      break;
    } else {
      same = std::equal(left.begin(), left.begin() + got, right.begin());
    }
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
