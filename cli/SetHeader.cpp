#include "cli/SetHeader.h"

#include <cstring>

#include "cli/ConsoleText.h"
#include "engine/JobState.h"
#include "engine/SegmentFormat.h"
#include "platform/Console.h"
#include "platform/Files.h"

namespace {

constexpr size_t kNumberAndExtension = 8;  // "0001.vlp"

// The last 8 characters must be four digits and ".vlp" (any case), so that the base is
// certain; the window only looks at the extension.
bool IsSegmentName(const std::string& path) {
  if (path.size() <= kNumberAndExtension) return false;
  size_t at = path.size() - kNumberAndExtension;
  for (size_t i = 0; i < 4; ++i)
    if (path[at + i] < '0' || path[at + i] > '9') return false;
  std::string extension = path.substr(at + 4);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return extension == ".vlp";
}

}  // namespace

std::string SegmentPath(uint32_t number) {
  return std::string(job.segmentBase) + PaddedNumber(number, 4) + ".vlp";
}

bool ReadSetHeader(const std::string& typed, std::string* error) {
  std::string path;
  if (!platform::ProgramPathFromConsole(typed, &path)) {
    *error = "the segment's name holds a backslash, which the program cannot name: " + typed;
    return false;
  }
  if (!IsSegmentName(path)) {
    *error = Shown(path) + " is not a segment: its name must end in four digits and .vlp";
    return false;
  }
  std::string base = path.substr(0, path.size() - kNumberAndExtension);
  if (!CopyText(job.segmentBase, base.c_str()) || !CopyText(job.sourcePath, path.c_str())) {
    *error = "the segment's path is too long: " + Shown(path);
    return false;
  }
  std::string first = SegmentPath(1);
  platform::OsError failure;
  platform::File file = platform::File::Open(first, platform::OpenOptions(), &failure);
  if (!file.IsOpen()) {
    *error = "Cannot find first file! " + Shown(first) + ": " + failure.message;
    return false;
  }
  uint8_t header[kHeaderLength];
  uint32_t got = 0;
  if (!file.ReadFully(header, kHeaderLength, &got, &failure)) {
    *error = "cannot read " + Shown(first) + ": " + failure.message;
    return false;
  }
  if (got < kMagicLength || std::memcmp(header, kMagic, kMagicLength) != 0) {
    *error = Shown(first) +
             " is not the first segment of a Vlip set (it does not begin with VLIP1302); raw "
             "pieces are rebuilt by their UnVlip.bat";
    return false;
  }
  if (got < kHeaderLength) {
    *error = "the first segment " + Shown(first) + " is cut short: " + std::to_string(got) +
             " bytes, where its header alone has " + std::to_string(kHeaderLength);
    return false;
  }
  DecodeHeaderIntoJob(header + kMagicLength, kHeaderLength - kMagicLength);
  if (const char* problem = JoinHeaderProblem()) {
    *error = "the header of " + Shown(first) + " cannot be used: " + problem;
    return false;
  }
  return true;
}
