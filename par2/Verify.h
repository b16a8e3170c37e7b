// Checking a set's files against its PAR2 description: each file's whole MD5 first; for a file
// that does not match, the MD5 and CRC-32 of each slice at its place, to find the slices that
// are still intact. Slices are looked for only where they belong: a segment's bytes do not move.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "par2/Executor.h"
#include "par2/RecoverySet.h"
#include "par2/Storage.h"

namespace par2 {

// The caller's way to the set's files.
class InputFiles {
 public:
  virtual ~InputFiles() = default;
  // The set's file `file` (its index in RecoverySet::files), stored as `name`: a name from the
  // PAR2 files, from outside, which the caller maps to a file it accepts. Null when missing
  // (with `error` saying why, when it could not be opened). Called from several threads at
  // once for different files, never for one file while it is open.
  virtual std::unique_ptr<Source> Open(size_t file, const std::string& name,
                                       std::string* error) = 0;
};

enum class FileStatus { Intact, Damaged, Missing };

struct FileCheck {
  FileStatus status = FileStatus::Missing;
  std::vector<bool> goodSlices;  // per slice of the file: found intact at its place
  uint32_t missingSlices = 0;
  std::string error;  // why it could not be opened or read to its end, if so
};

struct SetCheck {
  std::vector<FileCheck> files;  // as RecoverySet::files
  size_t damagedFiles = 0;       // damaged or missing
  uint32_t missingSlices = 0;
  uint32_t recoverySlices = 0;  // available in the PAR2 files

  bool Intact() const { return damagedFiles == 0; }
  // Whether there are enough recovery slices; Repair also needs them to be independent, as
  // they are unless damage left a rare unlucky choice.
  bool Repairable() const { return missingSlices <= recoverySlices; }
};

struct CheckOptions {
  Executor executor;
  // Files the caller has verified by other means (the set's checksum file), taken as intact
  // without reading them; empty, or one entry per file.
  std::vector<bool> knownIntact;
};

// Checks every file of `set` (which must be Complete), each in a task of its own. False, with
// the reason, only when the set cannot be checked.
bool CheckFiles(const RecoverySet& set, InputFiles& inputs, const CheckOptions& options,
                SetCheck* check, std::string* error);

}  // namespace par2
