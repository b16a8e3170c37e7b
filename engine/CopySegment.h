// The block copier shared by the split and the join: one segment's payload through the transfer
// buffer, with the progress bar moved before every block and the cipher applied on the way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/JobFailure.h"
#include "engine/JobHost.h"
#include "engine/JobRun.h"
#include "engine/SegmentCipher.h"
#include "platform/Files.h"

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

class DigestWorker;

// What else takes each block of a split as the segment file stores it: the set's recovery data
// (SplitRecovery.h), which copies what it needs before it returns. False stops the copy with
// `failure`.
class StoredBlocks {
 public:
  virtual ~StoredBlocks() = default;
  virtual bool Take(const uint8_t* bytes, size_t size, JobFailure* failure) = 0;
};

// The digests a copy feeds as it goes, any of them none: the bytes as read and as written, and
// for a split the stored bytes once more for the recovery data. The split reads the source and
// writes a segment; the join reads a segment and writes the restored file. `readAgain` takes the
// bytes as read too: the join with the 1.3 cipher hashes the payloads as stored apart from the
// segments, to tell a set that was never enciphered.
struct CopyDigests {
  DigestWorker* read = nullptr;
  DigestWorker* written = nullptr;
  DigestWorker* readAgain = nullptr;
  StoredBlocks* stored = nullptr;
};

// Plain bytes per block of a job with `cipher` (none: nullptr): transferBlockSize, made a whole
// number of the cipher's chunks (one chunk at least).
uint32_t JobBlockSize(const SegmentCipher* cipher);
// Allocates `run.buffer` for the blocks of a job with `cipher`. False when there is no memory.
bool AllocateTransferBuffer(JobRun& run, const SegmentCipher* cipher);

enum class CopyOutcome {
  Copied,
  ReadFailed,  // the system failed a read of `from` (a medium taken out, a bad sector)
  Stopped,     // `from` ended early, a write failed, a block did not decipher, or the host
               // asked the job to stop
};

// Copies the payload of segment `run.segmentIndex`, `payloadSize` plain bytes, from `from` to
// `to` through `run.buffer` (allocated by AllocateTransferBuffer), each block at its BlockPlace in
// the next entry of the ring, setting `run.progressPercent` before each block and adding each
// block's plain bytes to `run.bytesDone` (a read failure takes its blocks back out, as the join
// copies the segment again). With `cipher`, a split enciphers each block and writes its stored
// bytes, a join reads the stored bytes and deciphers them before anything of the block is
// written; a block that the cipher refuses stops the copy with the cipher's words and the
// segment's name. Each block is lent to `digests` as read and as written; an entry is filled again
// only once they are done with it. Before each block `host` is asked whether to stop. A join
// writes the restored file with File::WriteSparse, so that the zero blocks of a sparse source
// become holes again. Unless Copied, `failure` says what failed; `to` then holds the blocks
// written before the failure.
CopyOutcome CopySegment(JobHost& host, JobRun& run, CopyDirection direction, uint32_t payloadSize,
                        CopyEnd from, CopyEnd to, SegmentCipher* cipher, JobFailure* failure,
                        CopyDigests digests = CopyDigests());
