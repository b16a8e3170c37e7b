// The checksum file beside a set: PREFIX.sha256 in the folder of the last segment, in the format
// of `sha256sum`, so that any machine can check a set or a restored file without this program:
//
//   <64 lowercase hex digits><space><space><name><LF>
//
// one line per segment file in order (the whole file, header or magic included, as it lies on
// disk), then one line for the source's plain bytes under the source's name. A set whose cipher
// authenticates it (a sealed set) has the segment lines only: the digest of its plain source
// would let anyone confirm a guess of the contents, and its join proves the restored bytes by the
// authentication. The set's own files are never changed by it: it is an addition beside them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/SegmentHeader.h"
#include "engine/SetLimits.h"
#include "platform/Sha256.h"

constexpr char kChecksumExtension[] = ".sha256";

// The longest checksum file a set can have: 9999 segment lines and the source's line with a
// 299-character name, every character escaped. Anything larger is not a set's checksum file
// and is refused unread.
constexpr uint64_t kMaxChecksumLine = 2 * platform::kSha256Size + 2 + 1 + 2 * kMaxHeaderText + 2;
constexpr uint64_t kMaxChecksumFileSize = (uint64_t{kMaxSegmentCount} + 1) * kMaxChecksumLine;

// Why a file too large for any set is refused.
constexpr char kChecksumFileTooLarge[] = "it is larger than the checksum file of any set";

// The digests a checksum file records for a set.
struct SetDigests {
  std::vector<platform::Sha256Digest> segments;  // segment 1 first
  platform::Sha256Digest source{};               // the source's plain bytes
};

// The checksum file of the set whose base (folder, "\" and prefix, or the prefix alone) is
// `setBase`: "repo.sha256" for "repo", "mib.sha256" for "mib." (NameBesideSet).
std::string ChecksumPath(const std::string& setBase);
// The names under which a set's checksum file may lie, the one that a split writes first:
// earlier versions joined a prefix that ends in a dot and the extension as they were
// ("mib..sha256"), and their sets are still to be found.
std::vector<std::string> ChecksumPaths(const std::string& setBase);

// `name` as the checksum file's names are compared: its ASCII letters lowered, as Windows finds
// files without regard to their case. Two names whose keys are equal name the same file.
std::string ChecksumNameKey(std::string name);

// The 64 lowercase hexadecimal digits of `digest`.
std::string DigestText(const platform::Sha256Digest& digest);

// The whole checksum file for the set of `prefix` made from `sourceName`, without the source's
// line when `sourceName` is nullptr. A name holding a backslash or a line end is escaped as
// sha256sum escapes it (a leading "\", then "\\" and
// "\n").
std::string ChecksumText(const std::string& prefix, const char* sourceName,
                         const SetDigests& digests);

// What the checksum file `text` of a set of raw pieces named from `prefix` says of the set,
// which has no header to say it: the number of its pieces (the lines that name one) and the
// name of the file that they make (the one other line). False, with `problem`, when the lines
// hold no such one; ParseChecksumText then reads them in full.
bool RawSetOfChecksumText(const std::string& text, const std::string& prefix, uint32_t* count,
                          std::string* sourceName, std::string* problem);

// Reads `text` as the checksum file of the set of `segmentCount` segments named from `prefix`
// and made from `sourceName` (nullptr: a set whose file has no source line). Every line must be a
// sha256sum line (either case of hex digits, " " or "*" before the name, LF or CR LF line ends, the
// last line end may be missing), and the lines must name each of the set's files exactly once, in
// any order; names are compared without regard to the case of ASCII letters, as Windows finds the
// files. False, with `problem` saying what is wrong in a few words, otherwise.
bool ParseChecksumText(const std::string& text, const std::string& prefix, const char* sourceName,
                       uint32_t segmentCount, SetDigests* digests, std::string* problem);
