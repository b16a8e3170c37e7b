#include "engine/SegmentFormat.h"

#include <cstring>

#include "engine/JobState.h"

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
constexpr size_t kTextField = 300;

void PutU16(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}

void PutU64(uint8_t* out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A text into a 300-byte field: at most 299 characters, then zeros.
void PutText(uint8_t* out, const char* text) {
  std::memset(out, 0, kTextField);
  std::memcpy(out, text, strnlen(text, kTextField - 1));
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
  void Time(size_t offset, FileTime* value) const {
    for (size_t i = 0; i < Held(offset, 8); ++i) {
      *value &= ~(uint64_t{0xFF} << (8 * i));
      *value |= uint64_t{At(offset + i)} << (8 * i);
    }
  }

  // A text field: the bytes read replace the buffer's first bytes, and the text ends at the
  // field's end at the latest.
  template <size_t N>
  void Text(size_t offset, char (&buffer)[N]) const {
    static_assert(N > kTextField, "the buffer must hold the field and a terminator");
    size_t held = Held(offset, kTextField);
    if (held > 0) std::memcpy(buffer, afterMagic + (offset - kMagicLength), held);
    buffer[kTextField] = '\0';
  }
};

}  // namespace

std::string SegmentPrefixOf(const char* sourceName) {
  std::string prefix = (std::string(sourceName) + "XXX").substr(0, 4);
  for (char& c : prefix) {
    if (c == ' ') c = 'X';
  }
  return prefix;
}

std::string PaddedNumber(uint32_t number, uint32_t width) {
  std::string digits = std::to_string(number);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string FileNameOfPath(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

void EncodeHeader(uint8_t out[kHeaderLength]) {
  std::memcpy(out, kMagic, kMagicLength);
  PutU16(out + kCountOffset, job.segmentCount);
  out[kFlagOffset] = static_cast<uint8_t>(job.useDescription);
  PutText(out + kDescriptionOffset, job.description);
  PutText(out + kNameOffset, job.sourceName);
  PutU16(out + kSizeOffset, job.sourceSize);
  PutU64(out + kCreationOffset, job.creationTime);
  PutU64(out + kLastAccessOffset, job.lastAccessTime);
  PutU64(out + kLastWriteOffset, job.lastWriteTime);
  PutU16(out + kAttributesOffset, job.sourceAttributes);
}

void DecodeHeaderIntoJob(const uint8_t* afterMagic, size_t length) {
  ReadHeader header{afterMagic, length};
  job.segmentCount = header.Narrow(kCountOffset, 2);
  job.useDescription = header.Narrow(kFlagOffset, 1);
  header.Text(kDescriptionOffset, job.description);
  header.Text(kNameOffset, job.sourceName);
  job.sourceSize = header.Narrow(kSizeOffset, 2);
  header.Time(kCreationOffset, &job.creationTime);
  header.Time(kLastAccessOffset, &job.lastAccessTime);
  header.Time(kLastWriteOffset, &job.lastWriteTime);
  job.sourceAttributes = header.Narrow(kAttributesOffset, 2);
}

const char* JoinHeaderProblem() {
  if (job.segmentCount == 0 || job.segmentCount > kMaxSegmentCount) {
    return "Invalid segment count";
  }
  if (!IsPlainFileName(job.sourceName)) return "Invalid file name in set";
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

namespace {

// A name as the command interpreter must read it back: "%" is expanded even inside quotes, so
// each one is written "%%"; a character that separates or chains commands outside quotes puts
// the name between quotes (no name here can hold a quote: the split refuses those).
std::string BatchName(const std::string& name, bool alwaysQuoted) {
  bool quoted = alwaysQuoted || name.find_first_of("&^,;=()|<>") != std::string::npos;
  std::string text = quoted ? "\"" : "";
  for (char c : name) {
    if (c == '%') text += '%';
    text += c;
  }
  if (quoted) text += '"';
  return text;
}

}  // namespace

std::string BatchText(const char* prefix, uint32_t count, const char* sourceName) {
  std::string text = "Copy /b ";
  for (uint32_t i = 1; i <= count; ++i) {
    if (i > 1) text += '+';
    text += BatchName(prefix + PaddedNumber(i, 4) + ".vlp", false);
  }
  text += ' ';
  text += BatchName(sourceName, true);
  return text;
}
