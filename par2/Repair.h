// Rebuilding a set's damaged and missing files from its recovery slices, each completely into
// a new file the caller gives: the intact slices copied from the damaged file, the missing ones
// solved from the recovery slices (par2/ReedSolomon.h), and the result checked against the
// file's MD5 before the repair reports success. Nothing of the set itself is written; the
// caller renames a rebuilt file into place or uses it as a temporary.
//
// Memory stays within the budget: when the missing slices do not fit it, the repair makes
// passes over byte ranges of the slices, reading the present ones again each time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "par2/Executor.h"
#include "par2/RecoverySet.h"
#include "par2/RecoveryWriter.h"
#include "par2/Storage.h"
#include "par2/Verify.h"

namespace par2 {

class RepairStorage : public InputFiles {
 public:
  // A new file to receive the rebuilt set file `file`, stored as `name`.
  virtual std::unique_ptr<Sink> CreateRebuilt(size_t file, const std::string& name,
                                              std::string* error) = 0;
};

struct RepairOptions {
  Executor executor;
  size_t memoryBudget = kDefaultMemoryBudget;
  // Called as the repair goes on with its bytes done and in all; returning false stops it.
  std::function<bool(uint64_t done, uint64_t total)> progress;
};

struct RepairResult {
  std::vector<size_t> rebuilt;  // indices into RecoverySet::files, in order
  uint32_t slicesRebuilt = 0;
};

// Rebuilds every file that `check` (of `set`) found damaged or missing. `parFiles` are the
// sources `set` was read from, in the same order. False, with the reason, when the recovery
// slices are too few or do not determine the missing ones, or reading or writing failed; the
// files created so far are left to the caller.
bool Repair(const RecoverySet& set, const SetCheck& check, const std::vector<Source*>& parFiles,
            RepairStorage& storage, const RepairOptions& options, RepairResult* result,
            std::string* error);

}  // namespace par2
