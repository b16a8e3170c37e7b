#include "par2/SlicePipeline.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <system_error>

#include "par2/ReedSolomon.h"
#include "par2/SliceSize.h"

namespace par2 {
namespace {

// The stage is this many chunks: enough for several files' digests to run side by side.
constexpr size_t kChunks = 16;
constexpr size_t kMinChunk = 64 << 10;
// A file's digest takes at most this much per round, so that a round's tasks stay comparable: a
// round lasts as long as its longest task, and a file's digest is one task. With 4 MiB the
// rounds of a split of 10 MiB segments waited on those tasks, and the split on the full stage
// (about 0.15 s of a 1 GiB split); with 1 MiB the rounds doubled in number and their start-up
// cost as much.
constexpr uint64_t kFileBytesPerRound = 2 << 20;

void Md5Zeros(Md5& md5, uint64_t size) {
  static const uint8_t zeros[4096] = {};
  while (size > 0) {
    size_t step = static_cast<size_t>(std::min<uint64_t>(size, sizeof zeros));
    md5.Update(zeros, step);
    size -= step;
  }
}

// Converts `size` bytes at `in` into split layout at `out`, where they start `lead` bytes
// (less than a block) into the first block; the rest of both end blocks becomes zero.
void ToSplitAt(const Kernel& kernel, const uint8_t* in, size_t lead, size_t size, uint8_t* out) {
  if (lead > 0) {
    uint8_t block[kSplitBlock] = {};
    const size_t first = std::min(size, kSplitBlock - lead);
    std::memcpy(block + lead, in, first);
    kernel.toSplit(block, out, 1);
    in += first;
    size -= first;
    out += kSplitBlock;
  }
  ToSplit(kernel, in, size, out);
}

}  // namespace

SlicePipeline::SlicePipeline(const Kernel& kernel, const Executor& executor, uint64_t sliceSize,
                             std::vector<uint64_t> sizes, size_t stageBytes, Rounds rounds)
    : kernel_(kernel), executor_(executor), sliceSize_(sliceSize), sizes_(std::move(sizes)) {
  uint32_t slices = 0;
  for (uint64_t size : sizes_) {
    feedSlices_.push_back(slices);
    slices += static_cast<uint32_t>(SliceCount(size, sliceSize_));
  }
  files_.resize(sizes_.size());
  hashes_.resize(sizes_.size());
  for (size_t f = 0; f < sizes_.size(); ++f) {
    hashes_[f].slices.resize(SliceCount(sizes_[f], sliceSize_));
  }
  slices_.resize(slices);
  for (size_t f = 0; f < sizes_.size(); ++f) {
    if (sizes_[f] == 0) hashes_[f].hash = hashes_[f].head = Md5Of(nullptr, 0);
  }
  // Each chunk has a twin for its pieces in the split layout, a quarter larger for the end
  // blocks of small pieces: 4/9 of the stage for the bytes, 5/9 for their twins.
  chunkBytes_ = std::max(kMinChunk, stageBytes * 4 / (9 * kChunks) / 4096 * 4096);
  splitBytes_ = chunkBytes_ + chunkBytes_ / 4 + 4 * kSplitBlock;
  if (rounds == Rounds::CallersThread) return;
  try {
    coordinator_ = std::thread([this] { Coordinate(); });
  } catch (const std::system_error&) {
    // No thread to be had (a process limit): the caller's thread runs the rounds.
  }
}

SlicePipeline::~SlicePipeline() {
  if (!coordinator_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  ready_.notify_all();
  coordinator_.join();
}

void SlicePipeline::SetHashing(bool on) {
  std::lock_guard<std::mutex> guard(lock_);
  hashing_ = on;
}

void SlicePipeline::SetCombine(uint64_t begin, uint64_t end, std::vector<uint8_t*> outputs,
                               std::vector<uint32_t> firstSlice, std::vector<uint32_t> exponents) {
  std::lock_guard<std::mutex> guard(lock_);
  begin_ = begin;
  end_ = end;
  outputs_ = std::move(outputs);
  firstSlice_ = std::move(firstSlice);
  exponents_ = std::move(exponents);
}

void SlicePipeline::Fail(const std::string& message) {
  if (failed_) return;
  failed_ = true;
  failure_ = message;
  progress_.notify_all();
}

bool SlicePipeline::Add(size_t file, uint64_t offset, const void* data, size_t size,
                        std::string* error) {
  std::unique_lock<std::mutex> guard(lock_);
  if (file >= sizes_.size() || offset > sizes_[file] || size > sizes_[file] - offset) {
    Fail("more bytes than the files hold");
  }
  if (!failed_) Stage(file, offset, static_cast<const uint8_t*>(data), size, guard);
  // Outside hashing every call is one slice range: it goes on at once.
  if (!failed_ && !hashing_ && open_) Publish();
  if (failed_ && error) *error = failure_;
  return !failed_;
}

void SlicePipeline::Stage(size_t file, uint64_t offset, const uint8_t* data, size_t size,
                          std::unique_lock<std::mutex>& guard) {
  while (size > 0 && !failed_) {
    if (open_ && (openPiece_.file != file || openPiece_.offset + openPiece_.size != offset)) {
      Publish();
    }
    if (!current_ || current_->used == chunkBytes_ ||
        splitBytes_ - current_->splitUsed < chunkBytes_ - current_->used + 2 * kSplitBlock) {
      if (open_) Publish();
      if (!NextChunk(guard)) return;
    }
    const uint32_t slice = static_cast<uint32_t>(offset / sliceSize_);
    const uint64_t sliceOffset = offset % sliceSize_;
    const uint64_t sliceEnd = std::min<uint64_t>(sliceSize_, sizes_[file] - slice * sliceSize_);
    const size_t step = static_cast<size_t>(
        std::min<uint64_t>({size, chunkBytes_ - current_->used, sliceEnd - sliceOffset}));
    uint8_t* at = current_->data.data() + current_->used;
    std::memcpy(at, data, step);
    current_->used += step;
    if (open_) {
      openPiece_.size += step;
    } else {
      openPiece_ = Piece();
      openPiece_.file = file;
      openPiece_.offset = offset;
      openPiece_.slice = slice;
      openPiece_.sliceOffset = sliceOffset;
      openPiece_.size = step;
      openPiece_.chunk = current_;
      openPiece_.data = at;
      open_ = true;
    }
    data += step;
    offset += step;
    size -= step;
    if (sliceOffset + step == sliceEnd) {
      openPiece_.endsSlice = true;
      Publish();
    }
  }
}

bool SlicePipeline::NextChunk(std::unique_lock<std::mutex>& guard) {
  if (current_ && current_->pieces == 0) freeChunks_.push_back(current_);
  current_ = nullptr;
  for (;;) {
    if (failed_) return false;
    if (!freeChunks_.empty()) {
      current_ = freeChunks_.back();
      freeChunks_.pop_back();
      break;
    }
    if (chunks_.size() < kChunks) {
      chunks_.push_back(std::make_unique<Chunk>());
      chunks_.back()->data = Buffer(chunkBytes_, Buffer::kUnfilled);
      chunks_.back()->split = Buffer(splitBytes_, Buffer::kUnfilled);
      current_ = chunks_.back().get();
      break;
    }
    starved_ = true;
    if (coordinator_.joinable()) {
      ready_.notify_one();
      progress_.wait(guard);
    } else if (!RunRound(guard)) {
      Fail("the stage is full with nothing to do");  // cannot happen: every piece is published
    }
  }
  starved_ = false;
  current_->used = 0;
  current_->splitUsed = 0;
  return true;
}

void SlicePipeline::Publish() {
  Piece piece = openPiece_;
  open_ = false;
  piece.fileHash = hashing_;
  // The piece's share of the combine range, in whole blocks of the outputs' coordinates.
  const uint64_t from = std::max(piece.sliceOffset, begin_);
  const uint64_t to = std::min(piece.sliceOffset + piece.size, end_);
  piece.combine = !outputs_.empty() && from < to;
  if (piece.combine) {
    const size_t first = static_cast<size_t>((from - begin_) / kSplitBlock * kSplitBlock);
    const size_t last = SplitBytes(to - begin_);
    Chunk* chunk = piece.chunk;
    piece.split = {chunk->split.data() + chunk->splitUsed, first, last};
    chunk->splitUsed += last - first;
  }
  piece.sliceHash = hashing_;
  piece.sliceWork = hashing_ || piece.combine;
  if (!piece.fileHash && !piece.sliceWork) return;  // nothing to do with these bytes
  ++piece.chunk->pieces;
  pieces_.push_back(piece);
  ready_.notify_one();
}

void SlicePipeline::HashFileBytes(size_t file, const std::vector<Piece*>& pieces) {
  FileState& state = files_[file];
  for (const Piece* piece : pieces) {
    state.whole.Update(piece->data, piece->size);
    if (state.hashed < kHeadSize) {
      state.head.Update(piece->data, static_cast<size_t>(std::min<uint64_t>(
                                         piece->size, kHeadSize - state.hashed)));
    }
    state.hashed += piece->size;
  }
  if (state.hashed == sizes_[file]) {
    hashes_[file].hash = state.whole.Final();
    hashes_[file].head = state.head.Final();
    if (OneWholeSlice(file)) hashes_[file].slices[0].md5 = hashes_[file].hash;
  }
}

void SlicePipeline::SliceWork(Piece* piece) {
  if (piece->sliceHash) {
    // A file of exactly one slice has the slice's MD5 as its own: the file's digest gives it.
    const bool whole = OneWholeSlice(piece->file);
    std::unique_ptr<SliceState>& open = slices_[FirstSliceInFeed(piece->file) + piece->slice];
    if (!open) open = std::make_unique<SliceState>();
    if (!whole) open->md5.Update(piece->data, piece->size);
    open->crc = Crc32(open->crc, piece->data, piece->size);
    if (piece->endsSlice) {
      // The last slice of a file counts as filled up with zeros.
      const uint64_t length = piece->sliceOffset + piece->size;
      SliceChecksum& checksum = hashes_[piece->file].slices[piece->slice];
      checksum.crc = Crc32Zeros(open->crc, sliceSize_ - length);
      if (!whole) {
        Md5Zeros(open->md5, sliceSize_ - length);
        checksum.md5 = open->md5.Final();
      }
      open.reset();
    }
  }
  if (piece->combine) {
    const uint64_t from = std::max(piece->sliceOffset, begin_);
    const uint64_t to = std::min(piece->sliceOffset + piece->size, end_);
    ToSplitAt(kernel_, piece->data + (from - piece->sliceOffset),
              static_cast<size_t>(from - begin_) - piece->split.begin,
              static_cast<size_t>(to - from), const_cast<uint8_t*>(piece->split.data));
    // Its tables for every output, made once here rather than by each task of the step, when
    // they take little memory beside its bytes.
    const size_t tableBytes = exponents_.size() * kernel_.tableSize;
    if (tableBytes <= piece->size / 8) {
      piece->tables.resize(tableBytes);
      const uint32_t index = firstSlice_[piece->file] + piece->slice;
      for (size_t j = 0; j < exponents_.size(); ++j) {
        kernel_.makeTable(RecoveryFactor(index, exponents_[j]),
                          piece->tables.data() + j * kernel_.tableSize);
      }
      piece->split.tables = piece->tables.data();
    }
  }
}

bool SlicePipeline::RunRound(std::unique_lock<std::mutex>& guard) {
  // Gather what is ready, in the order the bytes came.
  std::map<size_t, std::vector<Piece*>> fileWork;
  std::map<size_t, uint64_t> fileBytes;
  std::vector<bool> fileBlocked(sizes_.size(), false);
  std::vector<Piece*> sliceWork;
  std::vector<Piece*> combine;
  uint64_t combineBytes = 0;
  const Piece* previous = nullptr;
  for (Piece& piece : pieces_) {
    if (piece.fileHash && !fileBlocked[piece.file]) {
      uint64_t& bytes = fileBytes[piece.file];
      if (bytes > 0 && bytes + piece.size > kFileBytesPerRound) {
        fileBlocked[piece.file] = true;  // its later bytes wait for the next round
      } else {
        fileWork[piece.file].push_back(&piece);
        bytes += piece.size;
      }
    }
    // A slice's digest is a chain: its next piece waits until the one before is done.
    const bool chained = hashing_ && piece.sliceOffset > 0 && previous &&
                         previous->file == piece.file && previous->slice == piece.slice &&
                         previous->sliceWork;
    if (piece.sliceWork && !chained) sliceWork.push_back(&piece);
    if (piece.combine && !piece.sliceWork) {
      combine.push_back(&piece);
      combineBytes += piece.size;
    }
    previous = &piece;
  }
  // Each step reads and writes all the outputs once: it waits for half the stage's bytes, so
  // that the outputs pass through memory once per that many inputs, unless the stage is full
  // or the caller waits for the end.
  if (combineBytes < kChunks / 2 * chunkBytes_ && !draining_ && !starved_) combine.clear();
  if (fileWork.empty() && sliceWork.empty() && combine.empty()) return false;

  std::vector<std::pair<size_t, std::vector<Piece*>>> files(fileWork.begin(), fileWork.end());
  guard.unlock();
  // The pieces and the combine settings stay as they are while a round runs.
  std::unique_ptr<CombineStep> step;
  if (!combine.empty()) {
    std::vector<CombineInput> inputs;
    std::vector<uint32_t> slices;
    for (const Piece* piece : combine) {
      inputs.push_back(piece->split);
      slices.push_back(firstSlice_[piece->file] + piece->slice);
    }
    step = std::make_unique<CombineStep>(
        kernel_, std::move(inputs), outputs_, EncodingFactors(slices, exponents_),
        static_cast<size_t>(SplitBytes(end_ - begin_)), executor_.threads);
  }
  const size_t fileTasks = files.size();
  const size_t sliceTasks = sliceWork.size();
  const size_t stepTasks = step ? step->TaskCount() : 0;
  RunTasks(executor_, fileTasks + sliceTasks + stepTasks, [&](size_t task) {
    if (task < fileTasks) {
      HashFileBytes(files[task].first, files[task].second);
    } else if (task < fileTasks + sliceTasks) {
      SliceWork(sliceWork[task - fileTasks]);
    } else {
      step->RunTask(task - fileTasks - sliceTasks);
    }
  });
  guard.lock();

  for (auto& file : files) {
    for (Piece* piece : file.second) piece->fileHash = false;
  }
  for (Piece* piece : sliceWork) piece->sliceWork = false;
  for (Piece* piece : combine) piece->combine = false;
  while (!pieces_.empty()) {
    Piece& front = pieces_.front();
    if (front.fileHash || front.sliceWork || front.combine) break;
    if (--front.chunk->pieces == 0 && front.chunk != current_) {
      freeChunks_.push_back(front.chunk);
    }
    pieces_.pop_front();
  }
  progress_.notify_all();
  return true;
}

void SlicePipeline::Coordinate() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    if (stopping_) return;
    if (!RunRound(guard)) ready_.wait(guard);
  }
}

bool SlicePipeline::Drain(std::string* error) {
  std::unique_lock<std::mutex> guard(lock_);
  if (open_) Publish();
  draining_ = true;
  ready_.notify_one();
  while (!pieces_.empty() && !failed_) {
    if (coordinator_.joinable()) {
      progress_.wait(guard);
    } else if (!RunRound(guard)) {
      Fail("pieces left with nothing to do");  // cannot happen
    }
  }
  draining_ = false;
  if (current_ && current_->pieces == 0) {
    current_->used = 0;
    current_->splitUsed = 0;
  }
  if (failed_ && error) *error = failure_;
  return !failed_;
}

}  // namespace par2
