#include "engine/SegmentHeader.h"

#include <cstring>
#include <string>

#include "engine/SetLimits.h"
#include "engine/Utf8.h"
#include "engine/Windows1252.h"

namespace {

// Offsets within the 639-byte header.
constexpr size_t kCountOffset = 8;
constexpr size_t kFlagOffset = 10;
constexpr size_t kDescriptionOffset = 11;
constexpr size_t kNameOffset = 311;
constexpr size_t kSizeOffset = 611;
constexpr size_t kCreationOffset = 613;
constexpr size_t kLastAccessOffset = 621;
constexpr size_t kLastWriteOffset = 629;
constexpr size_t kAttributesOffset = 637;

void PutU16(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}

void PutU64(uint8_t* out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A text into a 300-byte field: at most 299 bytes, never a part of a character, then zeros.
void PutText(uint8_t* out, const char* text) {
  std::memset(out, 0, kHeaderTextField);
  const std::string whole(text, strnlen(text, kHeaderTextField));
  std::memcpy(out, text, WholeCharacterLength(whole, kHeaderTextField - 1));
}

// The header as read from a file: `length` bytes from offset 8 on.
struct ReadHeader {
  const uint8_t* afterMagic;
  size_t length;

  uint8_t At(size_t offset) const { return afterMagic[offset - kMagicLength]; }
  // How many bytes of the field [offset, offset + width) the bytes read hold.
  size_t Held(size_t offset, size_t width) const {
    size_t end = kMagicLength + length;
    if (end <= offset) return 0;
    return end - offset < width ? end - offset : width;
  }

  // A narrow field, zero-extended: bytes not read count as 0.
  uint32_t Narrow(size_t offset, size_t width) const {
    uint32_t value = 0;
    for (size_t i = 0; i < Held(offset, width); ++i) value |= uint32_t{At(offset + i)} << (8 * i);
    return value;
  }

  // A time stamp: the bytes read replace the same bytes of `value`.
  void Time(size_t offset, platform::FileTime* value) const {
    for (size_t i = 0; i < Held(offset, 8); ++i) {
      *value &= ~(uint64_t{0xFF} << (8 * i));
      *value |= uint64_t{At(offset + i)} << (8 * i);
    }
  }

  // A text field: the bytes read replace the buffer's first bytes, and the text ends at the
  // field's end at the latest.
  void Text(size_t offset, char (&buffer)[kHeaderTextField + 1]) const {
    size_t held = Held(offset, kHeaderTextField);
    if (held > 0) std::memcpy(buffer, afterMagic + (offset - kMagicLength), held);
    buffer[kHeaderTextField] = '\0';
  }
};

}  // namespace

void EncodeHeader(const SegmentHeader& header, uint8_t out[kHeaderLength]) {
  std::memcpy(out, kMagic, kMagicLength);
  PutU16(out + kCountOffset, header.segmentCount);
  out[kFlagOffset] = static_cast<uint8_t>(header.useDescription);
  PutText(out + kDescriptionOffset, header.description);
  PutText(out + kNameOffset, header.sourceName);
  PutU16(out + kSizeOffset, header.sourceSize);
  PutU64(out + kCreationOffset, header.creationTime);
  PutU64(out + kLastAccessOffset, header.lastAccessTime);
  PutU64(out + kLastWriteOffset, header.lastWriteTime);
  PutU16(out + kAttributesOffset, header.sourceAttributes);
}

SegmentHeader DecodeHeader(const uint8_t* afterMagic, size_t length, const SegmentHeader& start) {
  ReadHeader bytes{afterMagic, length};
  SegmentHeader header = start;
  header.segmentCount = bytes.Narrow(kCountOffset, 2);
  header.useDescription = bytes.Narrow(kFlagOffset, 1);
  bytes.Text(kDescriptionOffset, header.description);
  bytes.Text(kNameOffset, header.sourceName);
  header.sourceSize = bytes.Narrow(kSizeOffset, 2);
  bytes.Time(kCreationOffset, &header.creationTime);
  bytes.Time(kLastAccessOffset, &header.lastAccessTime);
  bytes.Time(kLastWriteOffset, &header.lastWriteTime);
  header.sourceAttributes = bytes.Narrow(kAttributesOffset, 2);
  return header;
}

const char* HeaderProblem(const SegmentHeader& header) {
  if (header.segmentCount == 0 || header.segmentCount > kMaxSegmentCount) {
    return "Invalid segment count";
  }
  // The name as it is restored: a name from an earlier Windows version, in Windows-1252, grows
  // in UTF-8 and must still fit the field that it is handled in.
  const std::string name = Utf8OfStoredText(header.sourceName);
  if (!IsPlainFileName(name.c_str())) return "Invalid file name in set";
  if (name.size() > kHeaderTextField) return "File name in set too long";
  return nullptr;
}

bool IsPlainFileName(const char* name) {
  if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
    return false;
  }
  for (const char* c = name; *c; ++c) {
    unsigned char byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7F || *c == '\\' || *c == '/' || *c == ':') return false;
  }
  return true;
}
