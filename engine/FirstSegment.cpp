#include "engine/FirstSegment.h"

#include <cstring>

#include "engine/JobState.h"
#include "engine/Text.h"
#include "engine/Utf8.h"
#include "engine/Windows1252.h"

FirstSegment ReadFirstSegment(const std::string& path, const SegmentHeader& start) {
  FirstSegment first;
  platform::File file = platform::File::Open(path, platform::OpenOptions(), &first.error);
  if (!file.IsOpen()) return first;
  uint8_t bytes[kHeaderLength];
  uint32_t got = 0;
  if (!file.ReadFully(bytes, kHeaderLength, &got, &first.error)) {
    first.status = FirstSegmentStatus::CannotRead;
    return first;
  }
  if (got < kMagicLength || std::memcmp(bytes, kMagic, kMagicLength) != 0) {
    first.status = FirstSegmentStatus::NotASet;
    return first;
  }
  first.status = FirstSegmentStatus::Read;
  first.headerBytes = got;
  first.header = DecodeHeader(bytes + kMagicLength, got - kMagicLength, start);
  return first;
}

namespace {

// The first 300 bytes of a job text, as they are, and a terminator: a cut header decoded over
// them keeps the bytes it does not reach, as it would keep them in `job`.
template <size_t N>
void TakeField(char (&field)[kHeaderTextField + 1], const char (&text)[N]) {
  static_assert(N > kHeaderTextField, "a job text holds a whole field");
  std::memcpy(field, text, kHeaderTextField);
  field[kHeaderTextField] = '\0';
}

}  // namespace

SegmentHeader HeaderOfJob() {
  SegmentHeader header;
  header.segmentCount = job.segmentCount;
  header.useDescription = job.useDescription;
  TakeField(header.description, job.description);
  TakeField(header.sourceName, job.sourceName);
  header.sourceSize = static_cast<uint32_t>(job.sourceSize & 0xFFFF);  // the format keeps 16 bits
  header.creationTime = job.creationTime;
  header.lastAccessTime = job.lastAccessTime;
  header.lastWriteTime = job.lastWriteTime;
  header.sourceAttributes = job.sourceAttributes;
  return header;
}

void TakeHeader(const SegmentHeader& header) {
  job.segmentCount = header.segmentCount;
  job.useDescription = header.useDescription;
  // Texts of earlier Windows versions are Windows-1252; the program handles UTF-8. The name
  // fits (HeaderProblem refuses one that would not); the description is shown only, and keeps
  // the whole characters that fit.
  const std::string description = Utf8OfStoredText(header.description);
  CopyText(
      job.description,
      description.substr(0, WholeCharacterLength(description, sizeof job.description - 1)).c_str());
  CopyText(job.sourceName, Utf8OfStoredText(header.sourceName).c_str());
  job.sourceSize = header.sourceSize;
  job.creationTime = header.creationTime;
  job.lastAccessTime = header.lastAccessTime;
  job.lastWriteTime = header.lastWriteTime;
  job.sourceAttributes = header.sourceAttributes;
}
