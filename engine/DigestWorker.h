// SHA-256 digests computed beside the copy: the copy loop lends each block it already has in
// memory, a worker of the shared pool (engine/WorkerPool.h) hashes it in place, and the loop goes
// on with the next read and write at once. The loop keeps a lent block unchanged until Release
// says the worker is done with it, so hashing costs a split or a join its speed only where the
// hash itself is slower than the disks, and never a copy of the bytes.
//
// A worker computes one digest after another (a split's segments): Finish and Mark are queued
// behind the bytes like them, so that the loop never waits at a segment's end or start, and
// Collect hands over the finished digests once the job needs them. Its steps run one at a time
// and in order, as one task of the pool at a time that takes them until none is left; a pool
// without threads runs that task on the caller's thread, and the digest is the same.
//
// The first bytes of a job are hashed at once on the caller's thread, and the pool is asked
// only when more come: for a small job, handing blocks to a thread costs more than hashing them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/WorkerPool.h"
#include "platform/Sha256.h"

class DigestWorker {
 public:
  static constexpr size_t kInlineBytes = size_t{256} << 10;

  // The first `inlineBytes` added or lent are hashed by the caller, the rest on `pool`.
  explicit DigestWorker(size_t inlineBytes = kInlineBytes, WorkerPool& pool = WorkerPool::Shared());
  // Waits for the step in progress; digests in progress or not collected are dropped.
  ~DigestWorker();
  DigestWorker(const DigestWorker&) = delete;
  DigestWorker& operator=(const DigestWorker&) = delete;

  // Adds `size` bytes at `data` to the digest (hashed at once, or a copy queued for the
  // worker); the caller may change or reuse its buffer as soon as this returns. For the few
  // bytes of a header: blocks are lent.
  void Add(const void* data, size_t size);
  // Adds `size` bytes at `data` to the digest without copying them: the caller leaves them
  // unchanged until a Release of a range that holds them, a Rewind or a Collect returns.
  void Lend(const void* data, size_t size);
  // Waits until the worker is done with every lent block that overlaps the `size` bytes at
  // `data`, so that the caller may fill them again.
  void Release(const void* data, size_t size);
  // Ends the digest of everything added since the last Finish, keeps it for Collect and starts
  // a new digest.
  void Finish();
  // Remembers where the digest stands after everything added so far.
  void Mark();
  // Waits until everything added is hashed, then drops everything added since the last Mark or
  // Finish: the digest stands where it stood then, as when a join reads a segment again after a
  // failed read.
  bool Rewind(platform::OsError* error = nullptr);
  // Waits until everything added is hashed and moves the digests finished since the last
  // Collect, in order, to the end of `*digests`. False, with `error` from the system's hash,
  // when hashing failed on the way; the digests are then of no use.
  bool Collect(std::vector<platform::Sha256Digest>* digests, platform::OsError* error = nullptr);

 private:
  // What the worker does next, in the order the caller asked for it.
  enum class Step { Bytes, Finish, Mark };
  // Bytes queued for the worker are lent, or a copy the piece owns.
  struct Piece {
    Step step;
    const uint8_t* data;
    size_t size;
    std::unique_ptr<uint8_t[]> copy;
  };
  // The pool's task: does the queued steps in order until none is left.
  void Drain();
  // Hashes at once (true), while nothing was queued yet and the inline bytes last.
  bool HashInline(const uint8_t* data, size_t size);
  // Queues `piece`, and submits Drain to the pool when it is not queued or running yet.
  void Queue(Piece piece);
  // Does `piece`'s step on hash_, mark_ and finished_. Called by Drain, or by the caller while
  // nothing was queued yet; both hold lock_ around it except while hashing bytes.
  void Do(const Piece& piece, std::unique_lock<std::mutex>& guard);
  // Keeps `error` as the failure of the bytes since the last Mark or Finish, unless one is kept.
  void Fail(const platform::OsError& error);
  // Waits, holding `guard`, until the worker has done everything queued.
  void WaitUntilIdle(std::unique_lock<std::mutex>& guard);

  WorkerPool& pool_;
  size_t inlineLeft_;  // bytes the caller may still hash itself before the first is queued
  std::mutex lock_;
  std::condition_variable done_;  // Release, the idle wait and the destructor wait for it
  // Steps in order, for Drain; the front one stays queued while Drain does it.
  std::deque<Piece> queued_;
  bool queuedOnce_ = false;  // something was queued: the caller no longer hashes
  bool draining_ = false;    // Drain is submitted to the pool or running
  bool stopping_ = false;
  platform::Sha256 hash_;  // used by Drain, and by the caller before anything is queued
  platform::Sha256 mark_;  // where the digest stood at the last Mark or Finish
  std::vector<platform::Sha256Digest> finished_;  // since the last Collect
  // The first failure of the bytes since the last Mark or Finish, which a Rewind drops with
  // them, and the first failure kept since the last Collect.
  bool failed_ = false;
  platform::OsError failure_;
  bool lost_ = false;
  platform::OsError loss_;
};
