/*
 * Reads the head of a set's first segment in one go and sorts the file by its magic: sealed,
 * plain, a later kind or no set. Only the first two are decoded, and one cut short still counts as
 * Read, with headerBytes telling how much was there. The text functions work on that result
 * without the file.
 */
#include "engine/FirstSegment.h"

#include <cstring>

#include "engine/Utf8.h"
#include "engine/Windows1252.h"

namespace {

// The first bytes of every magic of a set, whatever its kind.
constexpr char kMagicStem[] = "VLIP";
constexpr size_t kMagicStemLength = sizeof kMagicStem - 1;

}  // namespace

FirstSegment ReadFirstSegment(const std::string& path, const SegmentHeader& start) {
  FirstSegment first;
  platform::File file = platform::File::Open(path, platform::OpenOptions(), &first.error);
  // The status is still CannotOpen, its initial value.
  if (!file.IsOpen()) return first;
  uint8_t bytes[kSealedHeadLength];
  uint32_t got = 0;
  if (!file.ReadFully(bytes, kSealedHeadLength, &got, &first.error)) {
    first.status = FirstSegmentStatus::CannotRead;
    return first;
  }
  if (HasSealedMagic(bytes, got)) {
    first.kind = SetKind::Sealed;
  } else if (got < kMagicLength || std::memcmp(bytes, kMagic, kMagicLength) != 0) {
    // A later version's set keeps the stem, so that it is told from a file that is no set.
    const bool stem = got >= kMagicLength && std::memcmp(bytes, kMagicStem, kMagicStemLength) == 0;
    first.status = stem ? FirstSegmentStatus::LaterKind : FirstSegmentStatus::NotASet;
    return first;
  }
  first.status = FirstSegmentStatus::Read;
  // One read serves both kinds: a plain file of 1000 bytes gives got 689 but counts only its
  // header's 639.
  const uint32_t head = first.kind == SetKind::Sealed ? kSealedHeadLength : kHeaderLength;
  first.headerBytes = got < head ? got : head;
  const uint32_t headerBytes = got < kHeaderLength ? got : kHeaderLength;
  // A plain set gets here only with at least kMagicLength bytes, so the subtraction cannot wrap.
  first.header = DecodeHeader(bytes + kMagicLength, headerBytes - kMagicLength, start);
  if (first.kind == SetKind::Sealed) {
    first.sealedProblem = DecodeSealedHead(bytes, got, &first.sealedHead);
  }
  return first;
}

std::string SetVariantText(const FirstSegment& first) {
  if (first.kind == SetKind::Sealed) return SealedVariantText(first.sealedHead.record);
  return "1.3 cipher or plain";
}

std::string RestoredNameOf(const SegmentHeader& header) {
  return Utf8OfStoredText(header.sourceName);
}

std::string DescriptionOf(const SegmentHeader& header, size_t limit) {
  const std::string description = Utf8OfStoredText(header.description);
  // Cut after the conversion, since limit counts UTF-8 bytes.
  return description.substr(0, WholeCharacterLength(description, limit));
}
