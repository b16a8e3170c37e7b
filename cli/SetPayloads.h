// The payloads of a set, from the sizes of its segment files: the bytes that a join restores.
#pragma once

#include <cstdint>
#include <string>

#include "cli/SetHeader.h"
#include "engine/SegmentCipher.h"

// Sums the plain payloads of the segments of `set` (each file's size less its first segment's
// header or a later segment's magic, and what `cipher`, when given, adds to a payload). False,
// with `error` naming the segment ("cannot open segment 2 of 3: ..."), when a segment cannot be
// opened or measured.
bool SumPayloads(const InspectedSet& set, const SegmentCipher* cipher, uint64_t* total,
                 std::string* error);
