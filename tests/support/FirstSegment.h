// The bytes of a made-up first segment, for tests that need a set's header without a split.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A first segment of a set of `segmentCount` segments: the header (the magic and the fields)
// naming the restored file `sourceName`, with `description` shown when it is not empty and
// `sourceSize` as the size field, then one payload byte 'x'.
std::vector<uint8_t> FirstSegmentBytes(const std::string& sourceName, uint32_t segmentCount,
                                       const std::string& description = "",
                                       uint32_t sourceSize = 0);
