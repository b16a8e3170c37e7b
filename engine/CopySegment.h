// The block copier shared by the split and the join: one segment's payload through the
// transfer buffer, with the progress bar moved before every block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/JobFailure.h"
#include "engine/JobHost.h"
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

// The transfer buffer is a ring of kTransferRing entries, each a whole block with the spare
// bytes of kCopyBufferSize and kBlockPlacement room, rounded up to whole pages so that each
// entry starts on a page boundary when the buffer does; with the cipher a second ring of as
// many follows for the ciphered bytes. The digest workers hash a block where the copy put it
// while the copy goes on in the next entries.
constexpr uint32_t kTransferRing = 3;
// Bytes from one entry to the next, for blocks of `transferBlockSize`.
size_t TransferEntrySize();
// Bytes of the whole buffer, with the ciphered ring or without it.
size_t TransferBufferSize(bool cipher);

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
  Stopped,     // `from` ended early, a write failed, or the host asked the job to stop
};

// Copies `payloadSize` bytes from `from` to `to` through `job.copyBuffer` (of
// TransferBufferSize(cipher) bytes), each block at its BlockPlace in the next entry of the
// ring, setting `job.progressPercent` before each block and adding each block to
// `job.bytesDone` (a read failure takes its blocks back out, as the join copies the segment
// again). With `cipher`, each block is enciphered (or deciphered) into the ciphered ring as
// payload bytes 0 to payloadSize - 1 and written from there. Each block is lent to `digests`
// as read and as written; an entry is filled again only once they are done with it. Before each
// block `host` is asked whether to stop. Unless Copied, `failure` says what failed; `to` then
// holds the blocks written before the failure.
CopyOutcome CopySegment(JobHost& host, CopyDirection direction, uint32_t payloadSize, CopyEnd from,
                        CopyEnd to, bool cipher, JobFailure* failure,
                        CopyDigests digests = CopyDigests());
