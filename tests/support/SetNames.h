// The names of a set's files as the set's one list (engine/SetFiles.h) gives them, for tests
// that compare what a job left in a folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/SetFiles.h"

// The names of every file of the set of `count` segments named from `prefix`, sorted as a
// folder is listed.
std::vector<std::string> SetNames(const std::string& prefix, uint32_t count,
                                  SetVariant variant = SetVariant::Headers);
// The names of its segments alone, in order.
std::vector<std::string> SegmentNames(const std::string& prefix, uint32_t count);
