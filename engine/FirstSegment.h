// Reading a set's first segment, and the header fields of the job state: the one sequence
// (open, read, check the magic, decode) that inspection, `vlip info` and `vlip join` share.
#pragma once

#include <cstdint>
#include <string>

#include "engine/SegmentHeader.h"
#include "platform/Files.h"

enum class FirstSegmentStatus {
  Read,        // the magic matched and `header` holds what the file holds
  CannotOpen,  // the file cannot be opened (missing, locked, not a file)
  CannotRead,  // a read failed
  NotASet,     // shorter than the magic, or another magic: a raw piece or another file
};

struct FirstSegment {
  FirstSegmentStatus status = FirstSegmentStatus::CannotOpen;
  SegmentHeader header;
  uint32_t headerBytes = 0;  // bytes of the 639 the file holds; fewer when it is cut short
  platform::OsError error;   // for CannotOpen and CannotRead
};

// Reads the first segment at `path` and decodes its header over `start` (see DecodeHeader:
// fields that a cut header does not reach keep start's values). The header is not checked:
// HeaderProblem says whether it can be joined.
FirstSegment ReadFirstSegment(const std::string& path, const SegmentHeader& start);

// The header fields of `job` as a header (texts cut to the header's fields).
SegmentHeader HeaderOfJob();
// Copies an accepted header into the fields of `job`, its texts in UTF-8 (see
// Utf8OfStoredText).
void TakeHeader(const SegmentHeader& header);
