#include "engine/CopySegment.h"

#include "engine/Cipher.h"
#include "engine/DigestWorker.h"
#include "engine/JobState.h"

uint32_t transferBlockSize = kBlockSize;

uint32_t SegmentProgress(uint32_t done, uint32_t payloadSize) {
  uint32_t total = job.lastSegmentSize != 0 ? job.segmentCount + 1 : job.segmentCount;
  if (total == 0 || payloadSize == 0) return 0;
  uint32_t base = ((job.segmentIndex - 1) * kPercentScale) / total;
  // The product is formed in 64 bits: done × 100 overflows 32 bits above 42,949,672 bytes.
  uint64_t share = (uint64_t{done} * kPercentScale) / payloadSize;
  uint64_t percent = base + (job.segmentShare * share) / kPercentScale;
  return percent >= 100 ? 99 : static_cast<uint32_t>(percent);
}

namespace {

constexpr uint32_t kPage = 4096;
constexpr uint32_t kAliasing = 64;

uint32_t ringEntry = 0;  // the entry the next block goes into; any entry will do to start

// Waits until both workers are done with the `size` bytes at `bytes`.
void Release(const CopyDigests& digests, const uint8_t* bytes, size_t size) {
  for (DigestWorker* worker : {digests.read, digests.written}) {
    if (worker) worker->Release(bytes, size);
  }
}

// True when a copy to `to` from `from` meets 4 KiB aliasing: the destination 0 to 63 bytes past
// the source within a page.
bool Aliased(uint64_t from, uint64_t to) {
  return (to - from) % kPage < kAliasing;
}

}  // namespace

size_t TransferEntrySize() {
  size_t size = size_t{transferBlockSize} + (kCopyBufferSize - kBlockSize) + kBlockPlacement;
  return (size + kPage - 1) / kPage * kPage;
}

size_t TransferBufferSize(bool cipher) {
  return TransferEntrySize() * kTransferRing * (cipher ? 2 : 1);
}

uint32_t BlockPlace(uint64_t readOffset, uint64_t writeOffset) {
  // Half a page past the source suits the read; another quarter page either way suits the
  // write when half a page does not (the windows to avoid are 64 bytes wide).
  for (uint32_t distance : {kPage / 2, kPage / 4, kPage * 3 / 4}) {
    uint32_t place = static_cast<uint32_t>((readOffset + distance) % kPage);
    if (!Aliased(place, writeOffset)) return place;
  }
  return 0;  // not reached: the three places lie a quarter page apart
}

CopyOutcome CopySegment(JobHost& host, CopyDirection direction, uint32_t payloadSize, CopyEnd from,
                        CopyEnd to, bool cipher, JobFailure* failure, CopyDigests digests) {
  const char* readFailure =
      direction == CopyDirection::Split ? kCannotReadSource : kCannotReadSegment;
  job.blockSize = transferBlockSize;
  const size_t entrySize = TransferEntrySize();
  uint32_t remaining = payloadSize;
  do {
    uint32_t done = payloadSize - remaining;
    job.progressPercent = SegmentProgress(done, payloadSize);
    if (remaining < job.blockSize) job.blockSize = remaining;
    if (job.blockSize == 0) break;  // an empty payload: nothing to copy
    if (host.StopRequested()) {
      *failure = Failure(kJobCancelled);
      return CopyOutcome::Stopped;
    }

    platform::OsError error;
    uint32_t got = 0;
    // The workers may still be hashing what this entry held a lap of the ring ago.
    uint8_t* entry = job.copyBuffer + ringEntry * entrySize;
    uint8_t* cipheredEntry = entry + kTransferRing * entrySize;
    ringEntry = (ringEntry + 1) % kTransferRing;
    Release(digests, entry, entrySize);
    if (cipher) Release(digests, cipheredEntry, entrySize);
    uint32_t place = BlockPlace(from.offset + done, to.offset + done);
    uint8_t* block = entry + place;
    if (!from.file->ReadFully(block, job.blockSize, &got, &error)) {
      *failure = Failure(readFailure, from.name, error);
      job.bytesDone.fetch_sub(done, std::memory_order_relaxed);
      return CopyOutcome::ReadFailed;
    }
    if (got != job.blockSize) {
      error.message = "The file ended early";
      *failure = Failure(readFailure, from.name, error);
      return CopyOutcome::Stopped;
    }
    if (digests.read) digests.read->Lend(block, job.blockSize);
    uint8_t* written = block;
    if (cipher) {
      // At the same place in its page as the block read, so that the write keeps clear of
      // aliasing too.
      written = cipheredEntry + place;
      CipherBlock(block, written, job.blockSize, done, payloadSize);
    }
    if (digests.written) digests.written->Lend(written, job.blockSize);
    if (!to.file->Write(written, job.blockSize, &error)) {
      *failure = Failure(kWriteError, to.name, error);
      return CopyOutcome::Stopped;
    }
    remaining -= job.blockSize;
    job.bytesDone.fetch_add(job.blockSize, std::memory_order_relaxed);
  } while (remaining > 0);
  return CopyOutcome::Copied;
}
