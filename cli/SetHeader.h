// Reading a set's header for a join or for `vlip info`, as the window's inspection reads it.
#pragma once

#include <string>

// Finds the first segment of the set that the segment `typed` (a path as typed) belongs to,
// checks its magic and header and lays the header over `job`; sets `job.sourcePath` and
// `job.segmentBase`. False, with `error` saying why in one line, when that fails.
bool ReadSetHeader(const std::string& typed, std::string* error);

// The path of segment `number` of the set at `job.segmentBase` as its folder spells it: a set
// copied from a medium may be "REPO0001.VLP" where the set's rule names "repo0001.vlp".
std::string SegmentOnDisk(uint32_t number);
