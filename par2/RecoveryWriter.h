// Writing the recovery files of a set: an index file and recovery volumes (par2/VolumePlan.h)
// for a list of input files, their bytes fed once, in order, as they are written.
//
// The slices' constants follow the order of the files' IDs, and an ID hangs on the MD5 of the
// file's first 16 KiB. When the caller gives every file's head hash at the start, the recovery
// data is made while the bytes are fed and nothing is read again as long as the recovery data
// fits the memory budget; beyond that the writer makes further passes over byte ranges of the
// slices, reading them again through the storage. Without the heads the feed computes the
// checksums and every pass reads again.
//
// The caller owns the files made (RecoveryStorage::Create): a failed or abandoned writer leaves
// whatever it created for the caller to remove, and nothing is renamed. Memory stays within
// the budget (the recovery data of a pass, a stage of fed bytes, and a reserve for the rest).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "par2/Checksums.h"
#include "par2/Executor.h"
#include "par2/Storage.h"

namespace par2 {

constexpr size_t kDefaultMemoryBudget = size_t{256} << 20;

// The creator packet's text unless the caller gives another: the program and its version.
std::string DefaultCreator();

struct InputFile {
  std::string name;  // as stored in the set: ASCII, "/" between folders
  uint64_t size = 0;
  // The MD5 of the file's first 16 KiB (all of it when shorter), when known before the feed.
  std::optional<Md5Digest> head;
};

// The MD5 of the head of a file that starts with `bytes` (its first 16 KiB or all of it).
Md5Digest HeadHash(const void* bytes, size_t size);

struct RecoveryOptions {
  std::string prefix;           // the files are PREFIX.par2 and PREFIX.volNN+MM.par2
  uint64_t sliceSize = 0;       // a multiple of 4 (ChooseSliceSize)
  uint32_t recoverySlices = 0;  // exponents 0 up (RecoverySliceCount)
  size_t memoryBudget = kDefaultMemoryBudget;
  std::string creator = DefaultCreator();
  // Runs the rounds of work, called from a thread of the writer's own while the bytes are fed
  // (so that the feed goes on meanwhile) and from Finish's caller afterwards, never from two
  // threads at once.
  Executor executor;
  // Called as Finish goes on with its bytes done and in all; returning false stops it.
  std::function<bool(uint64_t done, uint64_t total)> progress;
};

struct PlannedFile {
  std::string name;
  uint64_t size = 0;
};

// The files a writer with these inputs and options makes, the index first, with their exact
// sizes: for the caller's record of its files and for the room they need on a medium.
std::vector<PlannedFile> PlanRecoveryFiles(const std::vector<InputFile>& files,
                                           const RecoveryOptions& options);

// The passes over the slices that the recovery data of `recoverySlices` slices of `sliceSize`
// bytes takes within `memoryBudget`: 1 when it fits beside the stage of fed bytes, so that a
// writer given every head reads nothing again; each further pass reads the files again.
unsigned RecoveryPasses(uint64_t sliceSize, uint32_t recoverySlices, size_t memoryBudget);

class RecoveryStorage {
 public:
  virtual ~RecoveryStorage() = default;
  // Creates the recovery file `name`, one of the plan's.
  virtual std::unique_ptr<Sink> Create(const std::string& name, std::string* error) = 0;
  // Opens input file `index` (in the order given) to read it again in a later pass.
  virtual std::unique_ptr<Source> OpenInput(size_t index, std::string* error) = 0;
};

class RecoveryWriter {
 public:
  // Null, with the reason in `error`, when the inputs or the options cannot make a set (too
  // many slices, a slice size that is not a multiple of 4, two files of one name...).
  static std::unique_ptr<RecoveryWriter> Start(std::vector<InputFile> files,
                                               RecoveryOptions options, RecoveryStorage& storage,
                                               std::string* error);
  ~RecoveryWriter();

  const std::vector<PlannedFile>& Plan() const { return plan_; }
  // The passes Finish will make reading the files again (0 in the common case).
  unsigned ReadPasses() const;

  // Adds the next `size` bytes of the files, in their order as one stream.
  bool Feed(const void* data, size_t size, std::string* error);
  // After the last byte: any further passes, then writes and closes every planned file.
  bool Finish(std::string* error);

 private:
  struct State;
  explicit RecoveryWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
  std::vector<PlannedFile> plan_;
};

}  // namespace par2
