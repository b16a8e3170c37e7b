/*
 * Turns the outcome of a check into rebuilt files. Repair validates its arguments and hands them
 * to a Repairer, whose Run lists the slices to solve for, has SolveMissing invert their matrix,
 * cuts the slice length into passes and creates the output sinks. CopyIntactSlices then fills in
 * what damaged files still hold, and each Pass computes one byte range of all the missing slices:
 * ReadRecovery loads the left sides, AddPresentSlices adds the surviving data to them, and the
 * inverse matrix yields the lost bytes. Finally Verify hashes every output before Run closes any.
 */
#include "par2/Repair.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "par2/Buffer.h"
#include "par2/Combine.h"
#include "par2/Kernel.h"
#include "par2/MemoryBudget.h"
#include "par2/ReedSolomon.h"
#include "par2/SliceSize.h"

namespace par2 {
namespace {

// The most of one file that a task reads for a batch.
constexpr uint64_t kRunBytes = uint64_t{2} << 20;

// A slice to solve for. Its position in missing_ is also its row in the inverse matrix and in
// rebuilt_, so the order must not change once SolveMissing has run.
struct MissingSlice {
  size_t file;
  uint32_t slice;  // in the file
};

// Good for a single Run: missing_, sinks_ and the progress counters accumulate and are not reset.
// It keeps references to its arguments, which must outlive it.
class Repairer {
 public:
  Repairer(const RecoverySet& set, const SetCheck& check, const std::vector<Source*>& parFiles,
           RepairStorage& storage, const RepairOptions& options, std::string* error)
      : set_(set),
        check_(check),
        parFiles_(parFiles),
        storage_(storage),
        options_(options),
        error_(error),
        kernel_(BestKernel()),
        buffer_(kReadStep) {}

  bool Run(RepairResult* result);

 private:
  bool Fail(const std::string& message) {
    if (error_) *error_ = message;
    return false;
  }
  // The slice's bytes in the file, without padding. With slices of 4 bytes, a file of 10 has
  // min(4, 10 - 8) = 2 in slice 2. `slice` must be below the file's slice count, or the unsigned
  // subtraction wraps.
  uint64_t SliceLength(size_t file, uint32_t slice) const {
    return std::min(set_.sliceSize, set_.files[file].description.size - slice * set_.sliceSize);
  }
  bool CopyIntactSlices(size_t file);
  bool Pass(uint64_t begin, uint64_t length);
  // left[r] += every present slice's bytes [begin, begin + length) times its factor.
  bool AddPresentSlices(uint64_t begin, uint64_t length, const std::vector<uint8_t*>& left);
  bool ReadRecovery(uint32_t exponent, uint64_t begin, uint64_t length, uint8_t* split);
  bool Verify(size_t index);
  // Without a callback the repair goes on; a callback that returns false ends it with the error
  // "stopped", since Fail itself returns false.
  bool Progress(uint64_t bytes) {
    done_ += bytes;
    return !options_.progress || options_.progress(done_, total_) || Fail("stopped");
  }

  const RecoverySet& set_;
  const SetCheck& check_;
  const std::vector<Source*>& parFiles_;
  RepairStorage& storage_;
  const RepairOptions& options_;
  std::string* error_;
  const Kernel& kernel_;
  // Scratch for CopyIntactSlices and ReadRecovery, which run on the calling thread; code that runs
  // as tasks brings its own memory.
  std::vector<uint8_t> buffer_;

  std::vector<MissingSlice> missing_;
  RepairMatrix matrix_;
  std::map<uint32_t, RecoverySliceAt> recovery_;
  // By file index; Run creates one for every file to rebuild before any slice is written.
  std::map<size_t, std::unique_ptr<Sink>> sinks_;
  size_t stage_ = 0;
  // Distance between neighbouring slices in left_ and rebuilt_: the split size of a full range,
  // kept even when the last pass is shorter.
  size_t stride_ = 0;
  Buffer left_;
  Buffer rebuilt_;
  uint64_t done_ = 0;
  uint64_t total_ = 0;
};

// Only a damaged file has anything to copy. Slices go to the same offsets they had, and the gaps
// between them are what Pass writes later.
bool Repairer::CopyIntactSlices(size_t file) {
  const FileCheck& found = check_.files[file];
  if (found.status != FileStatus::Damaged) return true;
  std::unique_ptr<Source> source = storage_.Open(file, set_.files[file].description.name, error_);
  if (!source) return false;
  Sink& sink = *sinks_[file];
  for (uint32_t j = 0; j < set_.files[file].sliceCount; ++j) {
    if (!found.goodSlices[j]) continue;
    const uint64_t start = j * set_.sliceSize;
    const uint64_t length = SliceLength(file, j);
    for (uint64_t done = 0; done < length;) {
      const size_t step = static_cast<size_t>(std::min<uint64_t>(buffer_.size(), length - done));
      if (!ReadExactly(*source, set_.files[file].description.name, start + done, buffer_.data(),
                       step, error_) ||
          !sink.WriteAt(start + done, buffer_.data(), step, error_)) {
        return false;
      }
      done += step;
    }
    if (!Progress(length)) return false;
  }
  return true;
}

// Reads the full `length`, as a recovery slice has no short end. A byte offset is also the offset
// in `split`, because every step but the last is whole blocks.
bool Repairer::ReadRecovery(uint32_t exponent, uint64_t begin, uint64_t length, uint8_t* split) {
  const RecoverySliceAt& at = recovery_.at(exponent);
  Source& source = *parFiles_[at.source];
  // Steps of whole blocks, so that each converts on its own.
  for (uint64_t done = 0; done < length;) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(buffer_.size(), length - done));
    if (!ReadExactly(source, "a PAR2 file", at.offset + begin + done, buffer_.data(), step,
                     error_)) {
      return false;
    }
    ToSplit(kernel_, buffer_.data(), step, split + done);
    done += step;
  }
  return true;
}

bool Repairer::AddPresentSlices(uint64_t begin, uint64_t length,
                                const std::vector<uint8_t*>& left) {
  // The present slices' ranges, in the set's order.
  struct Range {
    size_t file;
    uint32_t index;  // of the slice in the set
    uint64_t offset;
    size_t size;
  };
  std::vector<Range> ranges;
  for (size_t f = 0; f < set_.files.size(); ++f) {
    const FileCheck& found = check_.files[f];
    if (found.status == FileStatus::Missing) continue;
    for (uint32_t j = 0; j < set_.files[f].sliceCount; ++j) {
      const uint64_t sliceLength = SliceLength(f, j);
      // A short last slice that ends before `begin` is only zero padding here, which would add
      // nothing to the sums.
      if (!found.goodSlices[j] || begin >= sliceLength) continue;
      // For a pass over [4096, 8192), a slice of 5000 bytes gives 904 bytes from its offset 4096.
      ranges.push_back({f, set_.files[f].firstSlice + j, j * set_.sliceSize + begin,
                        static_cast<size_t>(std::min(length, sliceLength - begin))});
    }
  }
  // Runs of a file's consecutive ranges, a few MiB each, taken from the files in turn: a batch
  // holds runs of many files, which tasks read and convert at the same time (one file's run
  // in one task: a file is never open twice at once), while the batch before is added into
  // the left sides. The batches are the two halves of the stage.
  const size_t half = std::max<size_t>(stage_ / 2, SplitBytes(length));
  // No run outgrows `half`: a single range fits by the choice of `half`, and more join only up to
  // this limit. So an empty batch can take whichever run comes next.
  const uint64_t runLimit = std::min<uint64_t>(kRunBytes, half);
  std::vector<std::vector<std::pair<size_t, size_t>>> fileRuns;
  for (size_t i = 0; i < ranges.size();) {
    if (fileRuns.empty() || ranges[fileRuns.back().back().first].file != ranges[i].file) {
      fileRuns.emplace_back();
    }
    size_t end = i;
    uint64_t bytes = 0;
    // The first range is taken whatever its size, so that the loop advances.
    while (end < ranges.size() && ranges[end].file == ranges[i].file &&
           (end == i || bytes + SplitBytes(ranges[end].size) <= runLimit)) {
      bytes += SplitBytes(ranges[end++].size);
    }
    fileRuns.back().push_back({i, end});
    i = end;
  }
  std::vector<Range> ordered;
  std::vector<std::pair<size_t, size_t>> runs;  // into `ordered`
  // Round n takes run n of every file that has one: with three runs in file A and one in B the
  // order is A0, B0, A1, A2.
  for (size_t round = 0; ordered.size() < ranges.size(); ++round) {
    for (const auto& file : fileRuns) {
      if (round >= file.size()) continue;
      runs.push_back({ordered.size(), ordered.size() + file[round].second - file[round].first});
      ordered.insert(ordered.end(), ranges.begin() + file[round].first,
                     ranges.begin() + file[round].second);
    }
  }
  // The runs index the new order, so from here on `ranges` must be in it too.
  ranges = std::move(ordered);
  struct Batch {
    Buffer data;
    std::vector<uint8_t> tables;  // each range's tables for every left side, made with it
    size_t first = 0;
    size_t count = 0;
    std::vector<std::pair<size_t, size_t>> reads;  // runs of ranges, [first, end)
    std::vector<size_t> at;                        // each range's place in `data`
  };
  const size_t tableBytes = matrix_.exponents.size() * kernel_.tableSize;
  Batch batches[2];
  for (Batch& batch : batches) batch.data = Buffer(half, Buffer::kUnfilled);
  std::vector<char> failed(2, 0);
  std::string failures[2];
  size_t nextRun = 0;
  // Plans a batch without reading anything. Once the runs are used up the count stays 0, which
  // lets the loop below end.
  auto fill = [&](Batch& batch) {
    batch.first = nextRun < runs.size() ? runs[nextRun].first : ranges.size();
    batch.count = 0;
    batch.reads.clear();
    batch.at.clear();
    std::vector<bool> taken(set_.files.size(), false);
    size_t used = 0;
    while (nextRun < runs.size()) {
      const auto run = runs[nextRun];
      size_t bytes = 0;
      for (size_t i = run.first; i < run.second; ++i) bytes += SplitBytes(ranges[i].size);
      // Stops at the first run that cannot join instead of skipping it, so that a batch's ranges
      // stay consecutive from batch.first, as the indexing by `i - batch.first` needs. The order
      // A0, B0, A1, A2 gives at best the batches {A0, B0}, {A1}, {A2}.
      if (taken[ranges[run.first].file] || (used > 0 && used + bytes > half)) break;
      taken[ranges[run.first].file] = true;
      batch.reads.push_back(run);
      for (size_t i = run.first; i < run.second; ++i) {
        batch.at.push_back(used);
        used += SplitBytes(ranges[i].size);
      }
      batch.count += run.second - run.first;
      ++nextRun;
    }
    // Sized before the tasks start, since each of them writes its own part through a plain
    // pointer.
    batch.tables.resize(batch.count * tableBytes);
  };
  auto read = [&](Batch& batch, size_t run, int slot) {
    const size_t first = batch.reads[run].first;
    std::string error;
    std::unique_ptr<Source> source =
        storage_.Open(ranges[first].file, set_.files[ranges[first].file].description.name, &error);
    for (size_t i = first; source && i < batch.reads[run].second; ++i) {
      uint8_t* place = batch.data.data() + batch.at[i - batch.first];
      if (!ReadExactly(*source, set_.files[ranges[i].file].description.name, ranges[i].offset,
                       place, ranges[i].size, &error)) {
        break;
      }
      // Converted in place: fill reserved SplitBytes of the size, which leaves room for a partial
      // last block.
      ToSplit(kernel_, place, ranges[i].size, place);
      // Its tables, made once here rather than by each task of the combine.
      uint8_t* tables = batch.tables.data() + (i - batch.first) * tableBytes;
      for (size_t r = 0; r < matrix_.exponents.size(); ++r) {
        kernel_.makeTable(RecoveryFactor(ranges[i].index, matrix_.exponents[r]),
                          tables + r * kernel_.tableSize);
      }
      // Success leaves here; a source that did not open or a failed read gets past the loop.
      if (i + 1 == batch.reads[run].second) return;
    }
    failed[slot] = 1;
    failures[slot] =
        error.empty() ? "cannot open " + set_.files[ranges[first].file].description.name : error;
  };
  // The step that adds the batch read in the previous round. It points into that batch's data and
  // tables, which must stay untouched until it is done.
  std::unique_ptr<CombineStep> adding;
  int slot = 0;
  fill(batches[0]);
  // Round 1 reads batch 0; round 2 reads batch 1 while batch 0 is added; round 3 reads batch 0
  // again while batch 1 is added. A last round with nothing to read finishes the pending step.
  while (batches[slot].count > 0 || adding) {
    Batch& reading = batches[slot];
    const size_t reads = reading.reads.size();
    const size_t adds = adding ? adding->TaskCount() : 0;
    failed[slot] = 0;
    RunTasks(options_.executor, reads + adds, [&](size_t task) {
      if (task < reads) {
        read(reading, task, slot);
      } else {
        adding->RunTask(task - reads);
      }
    });
    if (failed[slot]) return Fail(failures[slot]);
    uint64_t bytes = 0;
    for (size_t i = 0; i < reading.count; ++i) bytes += ranges[reading.first + i].size;
    if (!Progress(bytes)) return false;
    // Dropped before the fill below plans its batch anew and may move the tables it points to.
    adding.reset();
    if (reading.count > 0) {
      std::vector<CombineInput> inputs;
      for (size_t i = 0; i < reading.count; ++i) {
        const Range& range = ranges[reading.first + i];
        inputs.push_back({reading.data.data() + reading.at[i], 0, SplitBytes(range.size),
                          reading.tables.data() + i * tableBytes});
      }
      // The factor list is empty because each input carries its finished tables.
      adding = std::make_unique<CombineStep>(kernel_, std::move(inputs), left, std::vector<Gf>(),
                                             SplitBytes(length), options_.executor.threads);
    }
    slot = 1 - slot;
    fill(batches[slot]);
  }
  return true;
}

bool Repairer::Pass(uint64_t begin, uint64_t length) {
  const size_t m = missing_.size();
  const size_t bytes = SplitBytes(length);
  // The left sides: each chosen recovery slice, plus the present slices times their factors.
  for (size_t r = 0; r < m; ++r) {
    if (!ReadRecovery(matrix_.exponents[r], begin, length, left_.data() + r * stride_)) {
      return false;
    }
    // In a shorter last pass the rest of the stride still holds the pass before.
    std::memset(left_.data() + r * stride_ + bytes, 0, stride_ - bytes);
  }
  std::vector<uint8_t*> left;
  for (size_t r = 0; r < m; ++r) left.push_back(left_.data() + r * stride_);
  if (!AddPresentSlices(begin, length, left)) return false;

  // The missing slices: the inverse matrix times the left sides.
  std::vector<CombineInput> inputs;
  for (size_t r = 0; r < m; ++r) inputs.push_back({left[r], 0, bytes});
  // The step adds into its outputs, so the previous pass's results must go first.
  std::memset(rebuilt_.data(), 0, rebuilt_.size());
  std::vector<uint8_t*> outputs;
  for (size_t d = 0; d < m; ++d) outputs.push_back(rebuilt_.data() + d * stride_);
  CombineStep(kernel_, inputs, outputs, matrix_.factors, bytes, options_.executor.threads)
      .Run(options_.executor);
  for (size_t d = 0; d < m; ++d) {
    const MissingSlice& slice = missing_[d];
    const uint64_t sliceLength = SliceLength(slice.file, slice.slice);
    // What lies past the end of a file's short last slice is padding and is not written.
    if (begin >= sliceLength) continue;
    const size_t count = static_cast<size_t>(std::min(length, sliceLength - begin));
    FromSplit(kernel_, outputs[d], count, outputs[d]);
    if (!sinks_[slice.file]->WriteAt(slice.slice * set_.sliceSize + begin, outputs[d], count,
                                     error_)) {
      return false;
    }
  }
  return true;
}

// Several of these run at once, hence the local buffer and error. A failed or short read counts as
// a mismatch.
bool Repairer::Verify(size_t index) {
  const SetFile& file = set_.files[index];
  Sink& sink = *sinks_[index];
  Md5 md5;
  std::vector<uint8_t> buffer(kReadStep);
  std::string error;
  for (uint64_t at = 0; at < file.description.size;) {
    const size_t step =
        static_cast<size_t>(std::min<uint64_t>(buffer.size(), file.description.size - at));
    size_t got = 0;
    if (!sink.ReadAt(at, buffer.data(), step, &got, &error) || got != step) return false;
    md5.Update(buffer.data(), step);
    at += step;
  }
  return md5.Final() == file.description.hash;
}

bool Repairer::Run(RepairResult* result) {
  for (size_t f = 0; f < set_.files.size(); ++f) {
    if (check_.files[f].status == FileStatus::Intact) continue;
    result->rebuilt.push_back(f);
    for (uint32_t j = 0; j < set_.files[f].sliceCount; ++j) {
      // A file that is not intact may add nothing here, an empty one for example; it is still
      // rebuilt, and with no missing slices at all the passes are skipped.
      if (!check_.files[f].goodSlices[j]) missing_.push_back({f, j});
    }
  }
  if (result->rebuilt.empty()) return true;
  // Each missing slice is an unknown and needs a recovery slice as its equation.
  if (missing_.size() > set_.recovery.size()) {
    return Fail(std::to_string(missing_.size()) + " slices missing, " +
                std::to_string(set_.recovery.size()) + " recovery slices available");
  }
  std::vector<uint32_t> indices;
  for (const MissingSlice& slice : missing_) {
    // The code's constants belong to positions in the whole set, not in a file.
    indices.push_back(set_.files[slice.file].firstSlice + slice.slice);
  }
  std::vector<uint32_t> available;
  for (const RecoverySliceAt& at : set_.recovery) {
    available.push_back(at.exponent);
    recovery_[at.exponent] = at;
  }
  if (!SolveMissing(indices, available, options_.executor, &matrix_)) {
    return Fail("the recovery slices at hand do not determine the missing slices");
  }

  // Bytes read, for the progress: the intact slices of damaged files once, then every present
  // slice's range in each pass.
  const size_t m = missing_.size();
  const size_t budget = options_.memoryBudget;
  size_t stage = std::min(kMinStage, budget / 4);
  // Compared before subtracting, as the unsigned difference would wrap on a small budget.
  const size_t room = budget > stage + kReserve ? budget - stage - kReserve : 0;
  uint64_t range = SplitBytes(set_.sliceSize);
  if (m > 0) {
    // Every missing slice needs a range in left_ and one in rebuilt_. With 64 MiB of room and 100
    // missing slices that is 64 MiB / 200, about 335,000 bytes, so slices of 1 MiB take four
    // passes. Whole blocks keep the start of each pass on a block boundary.
    range = std::min<uint64_t>(range, room / (2 * m) / kSplitBlock * kSplitBlock);
    // At least one block even when there is no room, or the passes would not advance.
    range = std::max<uint64_t>(range, kSplitBlock);
  }
  range = std::min(range, set_.sliceSize);
  const uint64_t passes = m > 0 ? SliceCount(set_.sliceSize, range) : 0;
  for (size_t f = 0; f < set_.files.size(); ++f) {
    const uint64_t present = set_.files[f].description.size;
    uint64_t lost = 0;
    for (uint32_t j = 0; j < set_.files[f].sliceCount; ++j) {
      if (!check_.files[f].goodSlices[j]) lost += SliceLength(f, j);
    }
    if (check_.files[f].status != FileStatus::Missing) {
      total_ += (present - lost) * passes;
      if (check_.files[f].status == FileStatus::Damaged) total_ += present - lost;
    }
  }

  for (size_t f : result->rebuilt) {
    std::unique_ptr<Sink> sink = storage_.CreateRebuilt(f, set_.files[f].description.name, error_);
    if (!sink) return false;
    sinks_[f] = std::move(sink);
  }
  for (size_t f : result->rebuilt) {
    if (!CopyIntactSlices(f)) return false;
  }
  if (m > 0) {
    stride_ = SplitBytes(range);
    // What the missing slices leave of the budget goes to the stage: the more files a batch
    // holds, the more of them are read at once.
    const size_t slices = 2 * m * stride_;
    if (budget > slices + kReserve) {
      stage = std::max(stage, std::min(kMaxStage, budget - slices - kReserve));
    }
    stage_ = stage;
    left_ = Buffer(stride_ * m);
    rebuilt_ = Buffer(stride_ * m);
    for (uint64_t p = 0; p < passes; ++p) {
      const uint64_t begin = p * range;
      // The last pass covers only what is left of the slice.
      if (!Pass(begin, std::min(range, set_.sliceSize - begin))) return false;
    }
  }
  // Read back before they are closed, through the same handles.
  std::vector<char> good(result->rebuilt.size(), 0);
  // Tasks write neighbouring elements at the same time, which vector<bool> with its packed bits
  // would not allow.
  RunTasks(options_.executor, result->rebuilt.size(),
           [&](size_t i) { good[i] = Verify(result->rebuilt[i]); });
  for (size_t i = 0; i < good.size(); ++i) {
    if (!good[i]) {
      return Fail("the rebuilt " + set_.files[result->rebuilt[i]].description.name +
                  " does not match its checksum");
    }
  }
  // Closing starts only after every file has matched its hash.
  for (size_t f : result->rebuilt) {
    if (!sinks_[f]->Close(error_)) return false;
  }
  result->slicesRebuilt = static_cast<uint32_t>(m);
  return true;
}

}  // namespace

bool Repair(const RecoverySet& set, const SetCheck& check, const std::vector<Source*>& parFiles,
            RepairStorage& storage, const RepairOptions& options, RepairResult* result,
            std::string* error) {
  *result = RepairResult();
  // The check is indexed by the set's file numbers throughout, so both lists must have the same
  // length.
  if (!set.Complete() || check.files.size() != set.files.size()) {
    if (error) *error = "the PAR2 files lack the description of some files";
    return false;
  }
  Repairer repairer(set, check, parFiles, storage, options, error);
  if (repairer.Run(result)) return true;
  // slicesRebuilt needs no reset: Run sets it as its last step before success.
  result->rebuilt.clear();
  return false;
}

}  // namespace par2
