/*
 * Walks the files of a set and turns each segment's size into plain payload bytes by taking off
 * what the format adds, stopping at the first segment that fails.
 */
#include "cli/SetPayloads.h"

#include "cli/ConsoleText.h"
#include "cli/SegmentSearch.h"
#include "engine/SealedFormat.h"
#include "engine/SegmentHeader.h"
#include "platform/Files.h"

bool SumPayloads(const InspectedSet& set, uint64_t* total, std::string* error) {
  const bool sealed = set.kind == SetKind::Sealed;
  *total = 0;
  const uint32_t count = set.header.segmentCount;
  for (const SetFile& segment : set.files) {
    if (segment.kind != SetFileKind::Segment) continue;
    const std::string path = FindSegment(segment.path);
    platform::OsError failure;
    platform::File file = platform::File::Open(path, platform::OpenOptions(), &failure);
    uint64_t size = 0;
    if (!file.IsOpen() || !file.Size(&size, &failure)) {
      *error = "cannot open segment " + std::to_string(segment.number) + " of " +
               std::to_string(count) + ": " + Quoted(path) + ": " + failure.message;
      return false;
    }
    uint64_t header = segment.number != 1 ? kMagicLength
                      : sealed            ? kSealedHeadLength
                                          : kHeaderLength;
    // A file no longer than its head adds 0, since the unsigned subtraction would otherwise wrap
    // round to a huge size.
    uint64_t payload = size > header ? size - header : 0;
    uint32_t plain = 0;
    // A sealed payload whose size PlainPayloadSize turns down adds 0 and does not fail the sum.
    if (sealed) payload = PlainPayloadSize(payload, &plain) ? plain : 0;
    *total += payload;
  }
  return true;
}
