// A set's recovery files read back (RecoveryFiles.h): which of the set's files they describe, how
// much of the set they can rebuild, the check of the set's files against them, and the rebuilding
// of the damaged and missing ones into files that the caller gives. The join repairs with it into
// files of its own, `vlip repair` in place, and `verify` and `info` report from it.
//
// Names in PAR2 files come from outside. A described file is taken for one of the set's only
// when its name is that of a segment, the batch file or the checksum file in the set's one list
// (SetFiles.h), compared as the checksum file compares names; it is then opened where the caller
// finds that file. A name that is not the set's is never used as a path: its file counts as
// missing, and a repair rebuilds it only into a file the caller throws away.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/JobFailure.h"
#include "engine/JobFiles.h"
#include "engine/SetFiles.h"
#include "par2/RecoverySet.h"
#include "par2/Repair.h"
#include "par2/Verify.h"

// The paths of the recovery files of the set of `prefix` in `folders` (program paths, the set's
// own folder first), by name within each folder; a name found in several folders is taken from
// the first. Folders that cannot be listed give none.
std::vector<std::string> FindRecoveryFiles(const std::string& prefix,
                                           const std::vector<std::string>& folders);
// The recovery files of the set at `setBase` where a join looks for them: in the set's folder,
// then in the folder of `lastSegment`, where the set's last segment is found (on removable
// media, the last medium); a folder is read once when the two are the same.
std::vector<std::string> FindSetRecoveryFiles(const std::string& setBase,
                                              const std::string& lastSegment);

// What a repair did to the set's files: the rows (of the set's one list) rebuilt.
struct RecoveryRepair {
  std::vector<size_t> rows;
  uint32_t slices = 0;  // slices rebuilt
};

class SetRecovery {
 public:
  // Where the caller finds the file of a row of the set's one list.
  using Locate = std::function<std::string(const SetFile& file)>;
  // The new file that receives the rebuilt file of row `row` (-1: a described file that is not
  // the set's), opened for reading and writing; nullptr with `failure` when it cannot be made.
  using Create = std::function<OutputFile*(int row, JobFailure* failure)>;

  SetRecovery();
  ~SetRecovery();
  SetRecovery(const SetRecovery&) = delete;
  SetRecovery& operator=(const SetRecovery&) = delete;

  // Reads the recovery files at `paths` for the set whose files are `setFiles`. False, with
  // `failure`, when they hold no usable description of a set: none can be read as PAR2 files,
  // or what they hold is damaged beyond use.
  bool Read(const std::vector<std::string>& paths, std::vector<SetFile> setFiles,
            JobFailure* failure);

  const par2::RecoverySet& set() const { return set_; }
  const std::vector<SetFile>& setFiles() const { return setFiles_; }
  size_t fileCount() const { return sources_.size(); }
  // The row of setFiles() that the described file `entry` is, or -1 when it is not the set's.
  int RowOf(size_t entry) const { return rowOf_[entry]; }
  // The described file of row `row`, or -1 when the recovery data does not cover it.
  int EntryOf(size_t row) const { return entryOf_[row]; }
  // The share of the set's slices that the recovery slices make up, in whole percent.
  uint32_t SharePercent() const;

  // Checks the set's files against their descriptions: `locate` gives where a row's file lies,
  // `knownIntact` (one per row, or empty) the rows verified already, which are not read. False,
  // with `failure`, when the files cannot be checked at all (some descriptions are lost).
  bool Check(const Locate& locate, const std::vector<bool>& knownIntact, par2::SetCheck* check,
             JobFailure* failure);

  // Rebuilds every file that `check` found damaged or missing into the files that `create`
  // gives, reading the intact slices where `locate` finds them; each is read back and checked
  // before the repair succeeds. False, with `failure`, when the recovery data is not enough
  // (ShortfallFailure) or reading or writing failed; the files made are the caller's.
  bool Repair(const par2::SetCheck& check, const Locate& locate, const Create& create,
              RecoveryRepair* repair, JobFailure* failure);

  // Called as a repair goes on with its bytes done and in all; false stops it ("Job
  // cancelled"). None: the repair runs to its end.
  std::function<bool(uint64_t done, uint64_t total)> progress;

 private:
  std::vector<std::unique_ptr<par2::Source>> sources_;
  par2::RecoverySet set_;
  std::vector<SetFile> setFiles_;
  std::vector<int> rowOf_;    // per described file
  std::vector<int> entryOf_;  // per row
};

// The failure of a repair that `check` (of `recovery`) shows to be beyond the recovery data:
// "2 segments damaged, 1,234 slices missing, 900 recovery slices available: cannot repair",
// with the names of the damaged files.
JobFailure ShortfallFailure(const SetRecovery& recovery, const par2::SetCheck& check);

// The names of the set's files that `check` found damaged or missing, in the set's order; a
// described file that is not the set's is named as the recovery data names it.
std::vector<std::string> DamagedNames(const SetRecovery& recovery, const par2::SetCheck& check);

// `number` with its thousands grouped by commas: "1,234".
std::string GroupedNumber(uint64_t number);
