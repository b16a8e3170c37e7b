// SHA-256 digests computed beside the copy: the copy loop lends each block it already has in
// memory, a thread of the worker's own hashes it in place, and the loop goes on with the next
// read and write at once. The loop keeps a lent block unchanged until Release says the worker
// is done with it, so hashing costs a split or a join its speed only where the hash itself is
// slower than the disks, and never a copy of the bytes.
//
// A worker computes one digest after another (a split's segments): Finish and Mark are queued
// behind the bytes like them, so that the loop never waits for the thread at a segment's end or
// start, and Collect hands over the finished digests once the job needs them.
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
#include <vector>

#include "platform/Sha256.h"

class DigestWorker {
 public:
  static constexpr size_t kInlineBytes = size_t{256} << 10;

  // The first `inlineBytes` added or lent are hashed by the caller.
  explicit DigestWorker(size_t inlineBytes = kInlineBytes);
  ~DigestWorker();  // ends the thread; digests in progress or not collected are dropped
  DigestWorker(const DigestWorker&) = delete;
  DigestWorker& operator=(const DigestWorker&) = delete;

  // Adds `size` bytes at `data` to the digest (hashed at once, or a copy queued for the
  // thread); the caller may change or reuse its buffer as soon as this returns. For the few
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
  // What the thread does next, in the order the caller asked for it.
  enum class Step { Bytes, Finish, Mark };
  // Bytes queued for the thread are lent, or a copy the piece owns.
  struct Piece {
    Step step;
    const uint8_t* data;
    size_t size;
    std::unique_ptr<uint8_t[]> copy;
  };
  void Run();
  // Hashes at once (true), while the thread has not started and the inline bytes last.
  bool HashInline(const uint8_t* data, size_t size);
  // Queues `piece` for the thread, starting it first when it is not running yet.
  void Queue(Piece piece);
  // Does `piece`'s step on hash_, mark_ and finished_. Called by the thread, or by the caller
  // while the thread has not started; both hold lock_ around it except while hashing bytes.
  void Do(const Piece& piece, std::unique_lock<std::mutex>& guard);
  // Keeps `error` as the failure of the bytes since the last Mark or Finish, unless one is kept.
  void Fail(const platform::OsError& error);
  // Waits, holding `guard`, until the thread has done everything queued.
  void WaitUntilIdle(std::unique_lock<std::mutex>& guard);

  size_t inlineLeft_;  // bytes the caller may still hash itself before the thread starts
  std::mutex lock_;
  std::condition_variable queuedOrStopping_;  // the thread waits for it
  std::condition_variable done_;              // Release and the idle wait wait for it
  // Steps in order, for the thread; the front one stays queued while the thread does it.
  std::deque<Piece> queued_;
  bool stopping_ = false;
  platform::Sha256 hash_;  // used by the thread, and by the caller while the thread is idle
  platform::Sha256 mark_;  // where the digest stood at the last Mark or Finish
  std::vector<platform::Sha256Digest> finished_;  // since the last Collect
  // The first failure of the bytes since the last Mark or Finish, which a Rewind drops with
  // them, and the first failure kept since the last Collect.
  bool failed_ = false;
  platform::OsError failure_;
  bool lost_ = false;
  platform::OsError loss_;
  std::thread thread_;  // started with the first piece queued
};
