// The segment set format: the names of segments. The first segment's header is in
// SegmentHeader.h, the batch file of raw pieces in BatchFile.h. All integers little-endian;
// texts are bytes, UTF-8 for the names that the program writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/SegmentHeader.h"

constexpr char kSegmentExtension[] = ".vlp";
constexpr size_t kNumberAndExtension = 8;  // "0001.vlp": the end of every segment's name

// The 4-character prefix of a source's segments: name + "XXX", first four characters,
// spaces among them replaced by "X". The characters of a UTF-8 name are its code points; a
// name that is not valid UTF-8 counts one character a byte.
std::string SegmentPrefixOf(const char* sourceName);
// The decimal text of `number`, left-filled with "0" to `width` characters.
std::string PaddedNumber(uint32_t number, uint32_t width);
// The part of `path` after its last backslash; the whole path when it has none.
std::string FileNameOfPath(const char* path);
// The part of `path` before its last backslash; "" when it has none.
std::string FolderPartOfPath(const std::string& path);
// The file name of segment `number` of a set: `prefix`, four digits, ".vlp" ("repo0007.vlp").
std::string SegmentName(const std::string& prefix, uint32_t number);
// The path of segment `number` of the set whose base (folder, "\" and prefix) is `base`.
std::string SegmentPath(const std::string& base, uint32_t number);
// The name of the file with `extension` (".sha256") that lies beside the set whose base
// (folder, "\" and prefix, or the prefix alone) is `setBase`. Never two dots in a row where the
// two meet: the dots that end a prefix give way to the extension's ("mib." and ".sha256" give
// "mib.sha256"). Every file named after a set's prefix is named by this rule.
std::string NameBesideSet(const std::string& setBase, const char* extension);
