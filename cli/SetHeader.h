// Reading a set's header for a join or for `vlip info`, as the window's inspection reads it.
#pragma once

#include <string>

// Finds the first segment of the set that the segment `typed` (a path as typed) belongs to,
// checks its magic and header and lays the header over `job`; sets `job.sourcePath` and
// `job.segmentBase`. False, with `error` saying why in one line, when that fails.
bool ReadSetHeader(const std::string& typed, std::string* error);
