// The segment set format: names, the first segment's header, the magic of later segments and
// the batch file of raw pieces. All integers little-endian, all texts single-byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr char kMagic[] = "VLIP1302";  // 8 bytes on disk, no terminator
constexpr uint32_t kMagicLength = 8;
constexpr uint32_t kHeaderLength = 639;
constexpr char kBatchFileName[] = "UnVlip.bat";

// The 4-character prefix of a source's segments: name + "XXX", first four characters,
// spaces among them replaced by "X".
std::string SegmentPrefixOf(const char* sourceName);
// The decimal text of `number`, left-filled with "0" to `width` characters.
std::string PaddedNumber(uint32_t number, uint32_t width);
// The part of `path` after its last backslash; the whole path when it has none.
std::string FileNameOfPath(const char* path);

// The 639 header bytes for the current `job` (count, description flag, description, source
// name, size, the three time stamps and the attributes, from job's fields).
void EncodeHeader(uint8_t out[kHeaderLength]);
// Lays the header bytes that follow the magic over `job`, as many as `length` (counted from
// offset 8) holds: fields beyond the end keep their values, except the four narrow ones
// (count, flag, size, attributes), which become 0. Texts without a NUL are terminated.
void DecodeHeaderIntoJob(const uint8_t* afterMagic, size_t length);

// Why the set described by `job` (after DecodeHeaderIntoJob) cannot be joined safely, or
// nullptr: a count of 0 or above 9999, or a name that could leave the output folder.
const char* JoinHeaderProblem();
// True when `name` is a plain file name: not empty, no "\", "/", ":", no control characters,
// not "." or "..".
bool IsPlainFileName(const char* name);

// The one line of "UnVlip.bat" for pieces 1 to `count` of a source named `sourceName`.
std::string BatchText(const char* prefix, uint32_t count, const char* sourceName);
