/*
 * Sizes a set's recovery data, feeds the set's stored bytes to the par2 writer and turns the
 * library's errors into job failures. Start chooses the slice size, checks the number of passes
 * and creates the writer; it must succeed before Take or Finish, which use the writer without a
 * check. Storage gives the writer its files: outputs go into the job's record, inputs are opened
 * by index. Sink failures and a stop request are kept aside, since the library's calls report only
 * a string.
 */
#include "engine/SplitRecovery.h"

#include "engine/RecoveryExecutor.h"
#include "engine/RecoveryFiles.h"
#include "par2/FileAccess.h"
#include "par2/SliceSize.h"

namespace {

constexpr char kCannotWriteRecovery[] = "Cannot write recovery files";

// The largest share below `percent` whose recovery data is made in one pass over the set, or 0.
uint32_t LargestOnePassPercent(uint64_t sliceSize, uint32_t slices, uint32_t percent) {
  // The test comes before the decrement, so the body sees percent - 1 down to 1: from 5 it tries
  // 4, 3, 2 and 1, from 1 nothing, which gives 0.
  for (uint32_t p = percent; p-- > 1;) {
    if (par2::RecoveryPasses(sliceSize, par2::RecoverySliceCount(slices, p),
                             recoveryMemoryBudget) <= 1)
      return p;
  }
  return 0;
}

}  // namespace

// The recovery files as files of the job's record in the set's folder, and the set's files where
// the split has put them.
class SplitRecovery::Storage : public par2::RecoveryStorage {
 public:
  Storage(JobFiles& files, std::string folder, uint32_t permissions, SinkFailures& failures)
      : files_(files), folder_(std::move(folder)), permissions_(permissions), failures_(failures) {}

  void SetInputs(std::vector<std::string> paths) { inputPaths_ = std::move(paths); }

  std::unique_ptr<par2::Sink> Create(const std::string& name, std::string* error) override {
    JobFailure failure;
    OutputFile* file = files_.CreateExtra(folder_ + "\\" + name, permissions_, &failure);
    if (!file) {
      if (error) *error = failure.reason;
      // The library gets only the reason's text; the whole failure is kept for Failed to return.
      failures_.Keep(failure);
      return nullptr;
    }
    return SinkOnFile(*file, failures_);
  }

  // `index` counts in the order of Start's inputs, so the paths must have that same order; at()
  // throws past their end.
  std::unique_ptr<par2::Source> OpenInput(size_t index, std::string* error) override {
    return par2::OpenFileSource(inputPaths_.at(index), error);
  }

 private:
  JobFiles& files_;
  std::string folder_;
  uint32_t permissions_;
  SinkFailures& failures_;
  std::vector<std::string> inputPaths_;
};

// storage_ is declared before sinkFailures_, which is therefore not yet constructed here:
// Storage's constructor may bind the reference but not use the object.
SplitRecovery::SplitRecovery(JobFiles& files, std::string folder, uint32_t permissions)
    : storage_(std::make_unique<Storage>(files, std::move(folder), permissions, sinkFailures_)) {}

SplitRecovery::~SplitRecovery() = default;

bool SplitRecovery::Start(std::vector<par2::InputFile> inputs, std::vector<std::string> inputPaths,
                          const std::string& prefix, uint32_t percent, bool removableMedia,
                          JobHost& host, JobFailure* failure) {
  std::vector<uint64_t> sizes;
  for (const par2::InputFile& input : inputs) sizes.push_back(input.size);
  par2::RecoveryOptions options;
  options.prefix = RecoveryNamePrefix(prefix);
  options.sliceSize = par2::ChooseSliceSize(sizes);
  uint64_t slices = 0;
  // Summed file by file, not from the total size, because a PAR2 slice never spans two files.
  for (uint64_t size : sizes) slices += par2::SliceCount(size, options.sliceSize);
  options.recoverySlices = par2::RecoverySliceCount(static_cast<uint32_t>(slices), percent);
  options.executor = RecoveryExecutor();
  options.memoryBudget = recoveryMemoryBudget;
  options.progress = [this, &host](uint64_t, uint64_t) {
    // Kept so that Failed can tell a cancelled job from an error. The lambda refers to this object
    // and to `host`, so both must outlive the writer's calls to it.
    stopped_ = host.StopRequested();
    return !stopped_;
  };
  // A second pass would read the segments again, which earlier media no longer hold.
  if (removableMedia &&
      par2::RecoveryPasses(options.sliceSize, options.recoverySlices, options.memoryBudget) > 1) {
    *failure = Failure("Too much recovery data for removable media");
    const uint32_t fits =
        LargestOnePassPercent(options.sliceSize, static_cast<uint32_t>(slices), percent);
    failure->reason = fits == 0
                          ? "the segments would have to be read again; split into a folder instead"
                          : "at most " + std::to_string(fits) +
                                "% can be made without reading the segments again; choose less, or "
                                "split into a folder";
    return false;
  }
  storage_->SetInputs(std::move(inputPaths));
  std::string error;
  writer_ = par2::RecoveryWriter::Start(std::move(inputs), std::move(options), *storage_, &error);
  if (!writer_) {
    *failure = Failed(error);
    return false;
  }
  names_.clear();
  for (const par2::PlannedFile& file : writer_->Plan()) names_.push_back(file.name);
  return true;
}

bool SplitRecovery::Take(const uint8_t* bytes, size_t size, JobFailure* failure) {
  std::string error;
  if (writer_->Feed(bytes, size, &error)) return true;
  *failure = Failed(error);
  return false;
}

bool SplitRecovery::Finish(JobFailure* failure) {
  std::string error;
  if (writer_->Finish(&error)) return true;
  *failure = Failed(error);
  return false;
}

// A stop comes first, then a sink's own failure with its details; the library's text serves only
// when neither explains the error.
JobFailure SplitRecovery::Failed(const std::string& error) {
  if (stopped_) return Failure(kJobCancelled);
  JobFailure failure;
  if (sinkFailures_.First(&failure)) return failure;
  failure = Failure(kCannotWriteRecovery);
  failure.reason = error;
  return failure;
}
