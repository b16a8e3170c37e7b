// The numbers that bound a set, written once: the windows, the command-line tool, its help and
// the tests read them from here.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kMaxSegmentCount = 9999;  // segment numbers have four digits
constexpr uint32_t kMaxSegmentSize = 4000000000u;

// Bytes in a source file: the one type of every source size held or computed. A set holds up to
// 9999 segments of 4,000,000,000 bytes, so a source's size needs 64 bits.
using SourceSize = uint64_t;

// The longest path (in bytes) that a job takes for its output: a split's set base (its folder,
// "\" and the prefix) and a join's restored file. The windows hold such paths in fields of 300
// bytes; a set whose paths fit them can be joined by every version.
constexpr size_t kLongestJobPath = 299;
// The longest base of a set (the chosen segment's path less its number and ".vlp") that the
// windows hold in their field of 270 bytes; the command-line tool takes no longer one either.
constexpr size_t kLongestSetBase = 269;
