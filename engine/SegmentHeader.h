// The 639-byte header at the start of a set's first segment, as a value: the fields in the
// order and widths that the file holds them, and the pure functions between value and bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Files.h"

// The set's magic, at the start of every segment with a header: 8 bytes on disk, no terminator.
constexpr char kMagic[] = "VLIP1302";
constexpr uint32_t kMagicLength = sizeof kMagic - 1;
constexpr uint32_t kHeaderLength = 639;
constexpr size_t kHeaderTextField = 300;  // description and name: 299 characters and a NUL
constexpr size_t kMaxHeaderText = kHeaderTextField - 1;

struct SegmentHeader {
  uint32_t segmentCount = 0;                    // u16 at offset 8: 1 to 9999 in a valid set
  uint32_t useDescription = 0;                  // u8 at 10: 1 shows the description
  char description[kHeaderTextField + 1] = {};  // 300 bytes at 11, NUL-terminated
  char sourceName[kHeaderTextField + 1] = {};   // 300 bytes at 311: names the restored file
  uint32_t sourceSize = 0;                      // u16 at 611: the size modulo 65,536
  platform::FileTime creationTime = 0;          // 8 bytes at 613
  platform::FileTime lastAccessTime = 0;        // 8 bytes at 621
  platform::FileTime lastWriteTime = 0;         // 8 bytes at 629
  uint32_t sourceAttributes = 0;                // u16 at 637: the low 16 attribute bits
};

// The magic and the fields of `header` as the 639 bytes of a first segment. Narrow fields
// keep their low bits; a text keeps at most 299 bytes, cut only between UTF-8 characters,
// followed by zeros.
void EncodeHeader(const SegmentHeader& header, uint8_t out[kHeaderLength]);

// The header whose bytes after the magic are `afterMagic`, `length` of them (counted from
// offset 8): a first segment cut inside its header holds fewer than 631. Fields beyond the
// bytes read keep the values of `start`, byte for byte, except the four narrow ones (count,
// flag, size, attributes), which become 0. A text without a NUL ends at the field's end.
SegmentHeader DecodeHeader(const uint8_t* afterMagic, size_t length, const SegmentHeader& start);

// Why a set with `header` cannot be joined safely, or nullptr: a count of 0 or above 9999, or
// a name that could leave the output folder or is longer than 300 bytes in UTF-8 (a name
// that is not UTF-8 is judged as the Windows-1252 text that it is restored under).
const char* HeaderProblem(const SegmentHeader& header);

// True when `name` is a plain file name: not empty, no "\", "/", ":", no control characters,
// not "." or "..".
bool IsPlainFileName(const char* name);
