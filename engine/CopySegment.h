// The block copier shared by the split and the join: one segment's payload through the
// transfer buffer, with the progress bar moved before every block.
#pragma once

#include <cstdint>

#include "engine/JobFailure.h"
#include "platform/Files.h"

// Bytes per transfer block: kBlockSize in the program; tests lower it to force small and odd
// blocks, or raise it (the job's buffer grows to match).
extern uint32_t transferBlockSize;

enum class CopyDirection {
  Split,  // from the source into a segment file
  Join,   // from a segment file, read in place, into the restored file
};

// One side of a copy: the open file, the name shown when it fails, and the file offset of the
// copy's first byte on this side.
struct CopyEnd {
  platform::File* file;
  const char* name;
  uint64_t offset;
};

// Where a block that is read from file offset `readOffset` and written at file offset
// `writeOffset` goes in the transfer buffer: 0 to kBlockPlacement - 1 bytes from its start.
// The system copies a block from its cache into the buffer and back with string moves that run
// several times slower when the destination lies from 0 to 63 bytes past the source within a
// page (4 KiB aliasing); the place keeps both copies clear of that, whatever the offsets.
uint32_t BlockPlace(uint64_t readOffset, uint64_t writeOffset);

class DigestWorker;

// The digests a copy feeds as it goes, either of them none: the bytes as read, before the
// cipher, and as written, after it. The split reads the source and writes a segment; the join
// reads a segment and writes the restored file.
struct CopyDigests {
  DigestWorker* read = nullptr;
  DigestWorker* written = nullptr;
};

// The progress of a segment: `done` of `payloadSize` bytes copied, for segment
// `job.segmentIndex` of the job's layout. Never 100: only the job's end shows that.
uint32_t SegmentProgress(uint32_t done, uint32_t payloadSize);

enum class CopyOutcome {
  Copied,
  ReadFailed,  // the system failed a read of `from` (a medium taken out, a bad sector)
  Stopped,     // `from` ended early, or a write failed
};

// Copies `payloadSize` bytes from `from` to `to` through `job.copyBuffer` (which holds
// kBlockPlacement bytes more than a block), each block at its BlockPlace, setting
// `job.progressPercent` before each block and adding each block to `job.bytesDone` (a read
// failure takes its blocks back out, as the join copies the segment again). With `cipher`, each
// block is enciphered (or deciphered) in memory as payload bytes 0 to payloadSize - 1, and
// handed to `digests` before and after that. Unless Copied, `failure` says what failed; `to`
// then holds the blocks written before the failure.
CopyOutcome CopySegment(CopyDirection direction, uint32_t payloadSize, CopyEnd from, CopyEnd to,
                        bool cipher, JobFailure* failure, CopyDigests digests = CopyDigests());
