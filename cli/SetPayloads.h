// The payloads of a set, from the sizes of its segment files: the bytes that a join restores.
#pragma once

#include <cstdint>
#include <string>

#include "cli/SetHeader.h"

// Sums the plain payloads of the segments of `set`: each file's size less its first segment's
// head or a later segment's magic, and, for a sealed set, less the tags of its chunks, which
// need no key to count. False, with `error` naming the segment ("cannot open segment 2 of 3:
// ..."), when a segment cannot be opened or measured.
bool SumPayloads(const InspectedSet& set, uint64_t* total, std::string* error);
