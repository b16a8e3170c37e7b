// The transfer buffer of one job: where the copy loop puts each block between the read and the
// write. It belongs to the job's run (JobRun::buffer), is allocated when the job starts and freed
// when it ends.
//
// The buffer is a ring of kTransferRing entries, each room for a whole block with the spare
// bytes of kCopyBufferSize and kBlockPlacement room, rounded up to whole pages so that each
// entry starts on a page boundary; with a cipher a second ring of as many follows for the
// ciphered bytes. The digest workers hash a block where the copy put it while the copy goes on
// in the next entries.
#pragma once

#include <cstddef>
#include <cstdint>

// The transfer block: 1 MiB, so that a segment moves in few system calls (an e-mail segment
// in one) and the progress bar still moves, while the job's memory stays small: the hash that
// runs beside the copy keeps a few blocks of its own. Blocks of files read whole (a checksum
// file's segments) are of the same size.
constexpr uint32_t kBlockSize = 1u << 20;
constexpr uint32_t kCopyBufferSize = kBlockSize + 50;  // the transfer buffer holds a whole block
// Room before a block in an entry, where the copy places each block (see BlockPlace).
constexpr uint32_t kBlockPlacement = 4096;
constexpr uint32_t kTransferRing = 3;

// Plain bytes per transfer block: kBlockSize in the program; tests lower it to force small and
// odd blocks, or raise it (the job's buffer grows to match).
extern uint32_t transferBlockSize;

// Where a block that is read from file offset `readOffset` and written at file offset
// `writeOffset` goes in an entry: 0 to kBlockPlacement - 1 bytes from its start. The system
// copies a block from its cache into the buffer and back with string moves that run several
// times slower when the destination lies from 0 to 63 bytes past the source within a page
// (4 KiB aliasing); the place keeps both copies clear of that, whatever the offsets.
uint32_t BlockPlace(uint64_t readOffset, uint64_t writeOffset);

class TransferBuffer {
 public:
  // One entry of the ring: room for a block as read, and for its ciphered form (nullptr
  // without a cipher), each kBlockPlacement bytes and more before its end.
  struct Entry {
    uint8_t* read;
    uint8_t* ciphered;
  };

  TransferBuffer() = default;
  ~TransferBuffer() { Release(); }
  TransferBuffer(const TransferBuffer&) = delete;
  TransferBuffer& operator=(const TransferBuffer&) = delete;

  // Allocates the rings, zero-filled, for blocks of `blockBytes` bytes as read or written
  // (a stored block with its overhead, when that is larger), the ciphered ring only when
  // `ciphered`. False when there is no memory for them. A buffer allocated before is freed first.
  bool Allocate(size_t blockBytes, bool ciphered);
  void Release();
  bool IsAllocated() const { return bytes_ != nullptr; }
  // Bytes of one entry, and of the whole buffer.
  size_t EntrySize() const { return entrySize_; }
  size_t Size() const;
  // The entry that the next block goes into; entries come round in turn.
  Entry NextEntry();

 private:
  uint8_t* bytes_ = nullptr;
  size_t entrySize_ = 0;
  bool ciphered_ = false;
  uint32_t next_ = 0;
};
