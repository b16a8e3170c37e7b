// A SHA-256 digest computed beside the copy: the copy loop lends each block it already has in
// memory, a thread of the worker's own hashes it in place, and the loop goes on with the next
// read and write at once. The loop keeps a lent block unchanged until Release says the worker
// is done with it, so hashing costs a split or a join its speed only where the hash itself is
// slower than the disks, and never a copy of the bytes.
//
// The first bytes of a job are hashed at once on the caller's thread, and the thread starts
// only when more come: for a small job, handing blocks to a thread costs more than hashing them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Sha256.h"

class DigestWorker {
 public:
  static constexpr size_t kInlineBytes = size_t{256} << 10;

  // The first `inlineBytes` added or lent are hashed by the caller.
  explicit DigestWorker(size_t inlineBytes = kInlineBytes);
  ~DigestWorker();  // ends the thread; a digest in progress is dropped
  DigestWorker(const DigestWorker&) = delete;
  DigestWorker& operator=(const DigestWorker&) = delete;

  // Adds `size` bytes at `data` to the digest (hashed at once, or a copy queued for the
  // thread); the caller may change or reuse its buffer as soon as this returns. For the few
  // bytes of a header: blocks are lent.
  void Add(const void* data, size_t size);
  // Adds `size` bytes at `data` to the digest without copying them: the caller leaves them
  // unchanged until a Release of a range that holds them, a Finish, a Mark or a Rewind returns.
  void Lend(const void* data, size_t size);
  // Waits until the worker is done with every lent block that overlaps the `size` bytes at
  // `data`, so that the caller may fill them again.
  void Release(const void* data, size_t size);
  // Waits until everything added is hashed, puts the digest of it into `*digest` and starts a
  // new digest. False, with `error` from the system's hash, when hashing failed on the way.
  bool Finish(platform::Sha256Digest* digest, platform::OsError* error = nullptr);
  // Remembers where the digest stands once everything added so far is hashed.
  bool Mark(platform::OsError* error = nullptr);
  // Drops everything added since the last Mark (or Finish): the digest stands where it stood
  // then, as when a join reads a segment again after a failed read.
  bool Rewind(platform::OsError* error = nullptr);

 private:
  // Bytes queued for the thread: lent, or a copy the piece owns.
  struct Piece {
    const uint8_t* data;
    size_t size;
    std::unique_ptr<uint8_t[]> copy;
  };
  void Run();
  // Hashes at once (true), while the thread has not started and the inline bytes last.
  bool HashInline(const uint8_t* data, size_t size);
  // Queues `piece` for the thread, starting it first when it is not running yet.
  void Queue(Piece piece);
  // Hashes `size` bytes into hash_ and keeps the first failure. Called with lock_ held by the
  // caller's thread only while the worker's thread is idle or not started.
  void Hash(const uint8_t* data, size_t size);
  // Waits, holding `guard`, until the thread has hashed everything queued.
  void WaitUntilIdle(std::unique_lock<std::mutex>& guard);
  // The failure kept since the last Finish, into `error`; false when there was one.
  bool TakeFailure(platform::OsError* error);

  size_t inlineLeft_;  // bytes the caller may still hash itself before the thread starts
  std::mutex lock_;
  std::condition_variable queuedOrStopping_;  // the thread waits for it
  std::condition_variable hashed_;            // Release and the idle wait wait for it
  // Pieces in order, for the thread; the front one stays queued while the thread hashes it.
  std::deque<Piece> queued_;
  bool stopping_ = false;
  platform::Sha256 hash_;  // used by the thread, and by the caller while the thread is idle
  platform::Sha256 mark_;  // where the digest stood at the last Mark or Finish
  bool failed_ = false;
  platform::OsError failure_;  // the first failure since the last Finish
  std::thread thread_;         // started with the first piece queued
};
