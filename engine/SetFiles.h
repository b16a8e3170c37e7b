// The one list of the files that belong to a set: its segments, the batch file of raw pieces, the
// checksum file and the recovery files beside them. Whatever must know a set's files asks here: the
// split's checks of its source, the join's of its restored file, `verify`, `info` and the tests. A
// new kind of file beside a set is one more SetFileKind and its row in SetFiles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a set is rebuilt, which decides what lies beside its segments. The values are the
// windows' rebuild method.
enum class SetVariant : uint32_t {
  Headers = 0,    // segments with a header or magic, joined by this program
  RawPieces = 1,  // payload only, and "UnVlip.bat", which rebuilds the source with `copy /b`
};

enum class SetFileKind {
  Segment,       // segment `number` of the set
  BatchFile,     // "UnVlip.bat" of raw pieces
  ChecksumFile,  // PREFIX.sha256, beside the last segment
  RecoveryFile,  // a PAR2 file beside the checksum file (RecoveryFiles.h)
};

struct SetFile {
  SetFileKind kind;
  uint32_t number;   // of a segment, from 1; 0 for the other files
  std::string name;  // the file's name ("repo0001.vlp")
  std::string path;  // `folder`, "\" and the name; the name alone for no folder
};

// Every file of the set of `count` segments named from `prefix` in `folder` (a program path
// without a trailing "\", or empty for the names alone), of `variant`, in the order a split
// writes them: the batch file, the segments from 1, the checksum file, then the recovery files
// `recoveryNames` (their names depend on the recovery data: a split takes them from its plan,
// a reader from the folder, RecoveryFiles.h).
std::vector<SetFile> SetFiles(const std::string& folder, const std::string& prefix, uint32_t count,
                              SetVariant variant,
                              const std::vector<std::string>& recoveryNames = {});

// SetFiles for the set whose base is `base`: its folder, "\" and the prefix (the prefix alone
// for a set in no folder), as a chosen segment's path less its number and extension gives it.
std::vector<SetFile> SetFilesOfBase(const std::string& base, uint32_t count, SetVariant variant,
                                    const std::vector<std::string>& recoveryNames = {});

// The file of `kind` in `files` (the first one for segments and recovery files), or nullptr.
const SetFile* FindSetFile(const std::vector<SetFile>& files, SetFileKind kind);
