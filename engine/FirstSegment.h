// Reading a set's first segment: the one sequence (open, read, check the magic, decode) that
// inspection, `vlip info` and `vlip join` share, and the texts of a header as the program
// handles them.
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

// The name of the file that a set with `header` restores, in UTF-8: texts of earlier Windows
// versions are Windows-1252 (see Utf8OfStoredText). HeaderProblem refuses a name that this
// makes longer than a name may be.
std::string RestoredNameOf(const SegmentHeader& header);
// The longest description, in bytes, that the program shows of a set: the windows' field holds
// 310 bytes. A Windows-1252 description can be longer in UTF-8 than its 299 bytes in the header.
constexpr size_t kLongestShownDescription = 309;

// The header's description in UTF-8, cut between whole characters to at most `limit` bytes.
std::string DescriptionOf(const SegmentHeader& header, size_t limit = kLongestShownDescription);
