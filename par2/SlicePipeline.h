// The bytes of a set's files on their way through the checksums and the Galois-field work.
//
// The caller adds bytes (a split feeding each segment as it writes it, or a later pass reading
// slices again); they are copied into a bounded stage of chunks and cut into pieces, one slice's
// bytes of one chunk each. A coordinator thread runs rounds of independent tasks through the
// executor, each round taking from every independent stream of work what is ready:
//   - per file, the next bytes for its whole-file MD5 and its 16 KiB head MD5 (one task: a
//     file's digest is a chain);
//   - per slice, the next piece for its MD5 and CRC-32, and its conversion to the split layout;
//   - the Galois-field step that adds all pieces converted in earlier rounds into the outputs.
// A chunk is reused once all its pieces are through, so memory stays bounded whatever the
// set's size; the caller waits only when the stage is full. Without a thread of its own (none
// could be started) the caller's thread runs the rounds when the stage fills up.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "par2/Buffer.h"
#include "par2/Checksums.h"
#include "par2/Combine.h"
#include "par2/Executor.h"
#include "par2/Kernel.h"
#include "par2/Packets.h"

namespace par2 {

// What hashing found for one file.
struct FileHashes {
  Md5Digest hash{};
  Md5Digest head{};
  std::vector<SliceChecksum> slices;
};

class SlicePipeline {
 public:
  // Who runs the rounds: a coordinator thread of the pipeline's own, or the caller's thread
  // whenever it must wait (what happens when no thread can be started).
  enum class Rounds { OwnThread, CallersThread };

  // Files of `sizes` bytes (in the order bytes are added) cut into slices of `sliceSize`; the
  // stage holds about `stageBytes`.
  SlicePipeline(const Kernel& kernel, const Executor& executor, uint64_t sliceSize,
                std::vector<uint64_t> sizes, size_t stageBytes, Rounds rounds = Rounds::OwnThread);
  ~SlicePipeline();
  SlicePipeline(const SlicePipeline&) = delete;
  SlicePipeline& operator=(const SlicePipeline&) = delete;

  // While set, bytes must be added in order from the start of the first file, and every file's
  // digests are computed (Hashes, once drained).
  void SetHashing(bool on);
  // The Galois-field work from now on: slice bytes [begin, end) of every slice (begin a
  // multiple of kSplitBlock) go into `outputs`, each SplitBytes(end - begin) bytes of split
  // layout, with the factors of recovery slices of `exponents`; `firstSlice[f]` is the index in
  // the set of file f's first slice. Empty outputs: none. Only while drained.
  void SetCombine(uint64_t begin, uint64_t end, std::vector<uint8_t*> outputs,
                  std::vector<uint32_t> firstSlice, std::vector<uint32_t> exponents);

  // Adds `size` bytes at `offset` of file `file` (within one slice range of the current
  // combine, unless hashing). False with the first failure of the work so far.
  bool Add(size_t file, uint64_t offset, const void* data, size_t size, std::string* error);
  // Waits until every byte added has been through all its work.
  bool Drain(std::string* error);

  const FileHashes& Hashes(size_t file) const { return hashes_[file]; }

 private:
  struct Chunk {
    Buffer data;
    Buffer split;
    size_t used = 0;
    size_t splitUsed = 0;
    size_t pieces = 0;  // not yet through
  };
  struct Piece {
    size_t file = 0;
    uint64_t offset = 0;  // in the file
    uint32_t slice = 0;   // in the file
    uint64_t sliceOffset = 0;
    size_t size = 0;
    Chunk* chunk = nullptr;
    const uint8_t* data = nullptr;
    bool endsSlice = false;
    bool sliceHash = false;  // the slice work includes its digest
    // Work left: the file's digest, the slice's digest and conversion, the combine; and the
    // piece's share of the combine once converted.
    bool fileHash = false;
    bool sliceWork = false;
    bool combine = false;
    CombineInput split{};
    std::vector<uint8_t> tables;  // for each output, when small beside the piece
  };
  struct SliceState {
    Md5 md5;
    uint32_t crc = 0;
  };
  struct FileState {
    Md5 whole;
    Md5 head;
    uint64_t hashed = 0;
  };

  // Copies the bytes into the open piece of the current chunk, publishing each finished one.
  void Stage(size_t file, uint64_t offset, const uint8_t* data, size_t size,
             std::unique_lock<std::mutex>& guard);
  // Makes a free chunk current: waits for one, or runs rounds itself without a coordinator.
  bool NextChunk(std::unique_lock<std::mutex>& guard);
  // Hands the open piece to the rounds.
  void Publish();
  // One round: gathers the ready work under the lock, runs it without, and books it done.
  // False when nothing was ready.
  bool RunRound(std::unique_lock<std::mutex>& guard);
  void Coordinate();
  void HashFileBytes(size_t file, const std::vector<Piece*>& pieces);
  void SliceWork(Piece* piece);
  void Fail(const std::string& message);
  uint32_t FirstSliceInFeed(size_t file) const { return feedSlices_[file]; }
  bool OneWholeSlice(size_t file) const { return sizes_[file] == sliceSize_; }

  const Kernel& kernel_;
  const Executor executor_;
  const uint64_t sliceSize_;
  const std::vector<uint64_t> sizes_;
  std::vector<uint32_t> feedSlices_;  // file f's first slice in the order of adding
  size_t chunkBytes_;
  size_t splitBytes_;

  std::mutex lock_;
  std::condition_variable ready_;     // the coordinator waits for work or the end
  std::condition_variable progress_;  // Add and Drain wait for rounds
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<Chunk*> freeChunks_;
  Chunk* current_ = nullptr;
  bool open_ = false;  // whether openPiece_ is being filled
  Piece openPiece_{};
  std::deque<Piece> pieces_;  // in the order added; the front ones leave when through
  bool stopping_ = false;
  bool draining_ = false;  // Drain waits: the combine goes on whatever it holds
  bool starved_ = false;   // Add waits for a chunk: likewise
  bool failed_ = false;
  std::string failure_;

  bool hashing_ = false;
  std::vector<FileState> files_;
  std::vector<std::unique_ptr<SliceState>> slices_;  // open slice digests, by feed-order slice
  std::vector<FileHashes> hashes_;

  uint64_t begin_ = 0;
  uint64_t end_ = 0;
  std::vector<uint8_t*> outputs_;
  std::vector<uint32_t> firstSlice_;
  std::vector<uint32_t> exponents_;

  std::thread coordinator_;
};

}  // namespace par2
