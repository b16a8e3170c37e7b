#include "engine/CopySegment.h"

#include <algorithm>
#include <initializer_list>

#include "engine/DigestWorker.h"

namespace {

// Waits until both workers are done with the `size` bytes at `bytes`.
void Release(const CopyDigests& digests, const uint8_t* bytes, size_t size) {
  for (DigestWorker* worker : {digests.read, digests.written, digests.readAgain}) {
    if (worker) worker->Release(bytes, size);
  }
}

}  // namespace

uint32_t JobBlockSize(const SegmentCipher* cipher) {
  const uint32_t chunk = cipher ? std::max<uint32_t>(cipher->ChunkSize(), 1) : 1;
  return std::max(chunk, transferBlockSize / chunk * chunk);
}

bool AllocateTransferBuffer(JobRun& run, const SegmentCipher* cipher) {
  const uint32_t block = JobBlockSize(cipher);
  const size_t stored = cipher ? block + static_cast<size_t>(cipher->Overhead(block)) : block;
  return run.buffer.Allocate(stored, cipher != nullptr);
}

CopyOutcome CopySegment(JobHost& host, JobRun& run, CopyDirection direction, uint32_t payloadSize,
                        CopyEnd from, CopyEnd to, SegmentCipher* cipher, JobFailure* failure,
                        CopyDigests digests) {
  const bool splitting = direction == CopyDirection::Split;
  const char* readFailure = splitting ? kCannotReadSource : kCannotReadSegment;
  const uint32_t blockSize = JobBlockSize(cipher);
  const size_t entrySize = run.buffer.EntrySize();
  uint32_t done = 0;        // plain bytes copied
  uint64_t storedDone = 0;  // their stored bytes (as many without a cipher)
  while (done < payloadSize) {
    run.progressPercent = SegmentProgress(run, done, payloadSize);
    if (host.StopRequested()) {
      *failure = Failure(kJobCancelled);
      return CopyOutcome::Stopped;
    }
    PayloadBlock block{run.segmentIndex, payloadSize, done,
                       std::min(blockSize, payloadSize - done)};
    const uint32_t stored =
        cipher ? block.length + static_cast<uint32_t>(cipher->Overhead(block.length))
               : block.length;
    const uint64_t readDone = splitting ? done : storedDone;
    const uint64_t writeDone = splitting ? storedDone : done;
    const uint32_t readLength = splitting ? block.length : stored;
    const uint32_t writeLength = splitting ? stored : block.length;

    // The workers may still be hashing what this entry held a lap of the ring ago.
    TransferBuffer::Entry entry = run.buffer.NextEntry();
    Release(digests, entry.read, entrySize);
    if (cipher) Release(digests, entry.ciphered, entrySize);
    const uint32_t place = BlockPlace(from.offset + readDone, to.offset + writeDone);
    uint8_t* read = entry.read + place;

    platform::OsError error;
    uint32_t got = 0;
    if (!from.file->ReadFully(read, readLength, &got, &error)) {
      *failure = Failure(readFailure, from.name, error);
      run.bytesDone.fetch_sub(done, std::memory_order_relaxed);
      return CopyOutcome::ReadFailed;
    }
    if (got != readLength) {
      error.message = "The file ended early";
      *failure = Failure(readFailure, from.name, error);
      return CopyOutcome::Stopped;
    }
    if (digests.read) digests.read->Lend(read, readLength);
    if (digests.readAgain) digests.readAgain->Lend(read, readLength);
    uint8_t* written = read;
    if (cipher) {
      // At the same place in its page as the block read, so that the write keeps clear of
      // aliasing too.
      written = entry.ciphered + place;
      if (const char* refused = splitting ? cipher->Encipher(block, read, written, &error)
                                          : cipher->Decipher(block, read, written, &error)) {
        // The segment is named: the one written (split) or the one read (join).
        *failure = Failure(refused, splitting ? to.name : from.name, error);
        return CopyOutcome::Stopped;
      }
    }
    if (digests.written) digests.written->Lend(written, writeLength);
    // The restored file keeps the holes of a sparse source (a disk image): its zero blocks
    // are left unwritten. Segments are written whole, as a medium or a mail takes them.
    bool wrote = splitting ? to.file->Write(written, writeLength, &error)
                           : to.file->WriteSparse(written, writeLength, &error);
    if (!wrote) {
      *failure = Failure(kWriteError, to.name, error);
      return CopyOutcome::Stopped;
    }
    if (splitting && digests.stored && !digests.stored->Take(written, writeLength, failure))
      return CopyOutcome::Stopped;
    done += block.length;
    storedDone += stored;
    run.bytesDone.fetch_add(block.length, std::memory_order_relaxed);
  }
  return CopyOutcome::Copied;
}
