// The payloads of a set, from the sizes of its segment files: the bytes that a join restores.
#pragma once

#include <cstdint>
#include <string>

// Sums the payloads of segments 1 to `job.segmentCount` of the set at `job.segmentBase`: each
// file's size less the first segment's header or a later segment's magic. False, with `error`
// naming the segment ("cannot open segment 2 of 3: ..."), when a segment cannot be opened or
// measured.
bool SumPayloads(uint64_t* total, std::string* error);
