#include "cli/SetPayloads.h"

#include "cli/ConsoleText.h"
#include "cli/SegmentSearch.h"
#include "engine/SegmentHeader.h"
#include "platform/Files.h"

bool SumPayloads(const InspectedSet& set, const SegmentCipher* cipher, uint64_t* total,
                 std::string* error) {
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
    uint64_t header = segment.number == 1 ? kHeaderLength : kMagicLength;
    if (segment.number == 1 && cipher) header += cipher->Record().size();
    uint64_t payload = size > header ? size - header : 0;
    if (cipher && !cipher->PlainLength(payload, &payload)) payload = 0;
    *total += payload;
  }
  return true;
}
