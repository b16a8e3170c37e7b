// The segment set format: names, the magic of later segments and the batch file of raw
// pieces. The first segment's header is in SegmentHeader.h. All integers little-endian, all
// texts single-byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/SegmentHeader.h"

constexpr char kBatchFileName[] = "UnVlip.bat";
constexpr char kSegmentExtension[] = ".vlp";
constexpr size_t kNumberAndExtension = 8;  // "0001.vlp": the end of every segment's name

// The 4-character prefix of a source's segments: name + "XXX", first four characters,
// spaces among them replaced by "X".
std::string SegmentPrefixOf(const char* sourceName);
// The decimal text of `number`, left-filled with "0" to `width` characters.
std::string PaddedNumber(uint32_t number, uint32_t width);
// The part of `path` after its last backslash; the whole path when it has none.
std::string FileNameOfPath(const char* path);
// The file name of segment `number` of a set: `prefix`, four digits, ".vlp" ("repo0007.vlp").
std::string SegmentName(const std::string& prefix, uint32_t number);
// The path of segment `number` of the set whose base (folder, "\" and prefix) is `base`.
std::string SegmentPath(const std::string& base, uint32_t number);

// The one line of "UnVlip.bat" for pieces 1 to `count` of a source named `sourceName`.
std::string BatchText(const char* prefix, uint32_t count, const char* sourceName);
