#include "engine/FirstSegment.h"

#include <cstring>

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

std::string RestoredNameOf(const SegmentHeader& header) {
  return Utf8OfStoredText(header.sourceName);
}

std::string DescriptionOf(const SegmentHeader& header, size_t limit) {
  const std::string description = Utf8OfStoredText(header.description);
  return description.substr(0, WholeCharacterLength(description, limit));
}
