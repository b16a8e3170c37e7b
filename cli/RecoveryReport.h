// What `vlip verify` and `vlip info` say of a set's recovery files: whether there are any beside
// the set, how much they hold, and whether they could repair what is damaged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/SetFiles.h"

// Prints the line "Recovery files: ..." for the set at `base` of `segmentCount` segments and the
// files `files`: none, unreadable, or how many files and recovery slices and their share of the
// set. With `damaged` (verify found damage; `intact` then says, per row of `files`, which files
// matched the checksum file and need no reading), also whether they could repair it, with the
// shortfall when not.
void PrintRecoveryReport(const std::string& base, uint32_t segmentCount,
                         const std::vector<SetFile>& files, bool damaged = false,
                         const std::vector<bool>& intact = {});
