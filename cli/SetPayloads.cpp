#include "cli/SetPayloads.h"

#include "cli/ConsoleText.h"
#include "cli/SegmentSearch.h"
#include "engine/JobState.h"
#include "engine/SegmentHeader.h"
#include "platform/Files.h"

bool SumPayloads(uint64_t* total, std::string* error) {
  *total = 0;
  for (uint32_t number = 1; number <= job.segmentCount; ++number) {
    std::string path = SegmentOnDisk(number);
    platform::OsError failure;
    platform::File file = platform::File::Open(path, platform::OpenOptions(), &failure);
    uint64_t size = 0;
    if (!file.IsOpen() || !file.Size(&size, &failure)) {
      *error = "cannot open segment " + std::to_string(number) + " of " +
               std::to_string(job.segmentCount) + ": " + Shown(path) + ": " + failure.message;
      return false;
    }
    uint32_t header = number == 1 ? kHeaderLength : kMagicLength;
    *total += size > header ? size - header : 0;
  }
  return true;
}
