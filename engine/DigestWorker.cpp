#include "engine/DigestWorker.h"

#include <cstring>
#include <utility>

DigestWorker::DigestWorker(size_t inlineBytes, WorkerPool& pool)
    : pool_(pool), inlineLeft_(inlineBytes) {}

DigestWorker::~DigestWorker() {
  std::unique_lock<std::mutex> guard(lock_);
  stopping_ = true;
  // A Drain still queued in the pool runs later and finds nothing more to do.
  done_.wait(guard, [this] { return !draining_; });
}

void DigestWorker::Fail(const platform::OsError& error) {
  if (failed_) return;
  failed_ = true;
  failure_ = error;
}

void DigestWorker::Do(const Piece& piece, std::unique_lock<std::mutex>& guard) {
  platform::OsError error;
  switch (piece.step) {
    case Step::Bytes: {
      // Only this step's caller touches hash_ meanwhile: Drain, or the caller before anything
      // is queued.
      guard.unlock();
      bool ok = hash_.Update(piece.data, piece.size, &error);
      guard.lock();
      if (!ok) Fail(error);
      return;
    }
    case Step::Finish: {
      platform::Sha256Digest digest{};
      if (!hash_.Final(&digest, &error)) Fail(error);
      finished_.push_back(digest);
      break;
    }
    case Step::Mark:
      break;
  }
  // A Finish is a mark of its own: a Rewind after it starts the next digest afresh.
  if (!mark_.CopyFrom(hash_, &error)) Fail(error);
  // The bytes before the mark are never dropped again: their failure is the job's.
  if (failed_ && !lost_) {
    lost_ = true;
    loss_ = failure_;
  }
  failed_ = false;
}

bool DigestWorker::HashInline(const uint8_t* data, size_t size) {
  if (size > inlineLeft_) return false;
  inlineLeft_ -= size;
  std::unique_lock<std::mutex> guard(lock_);
  Do(Piece{Step::Bytes, data, size, nullptr}, guard);
  return true;
}

void DigestWorker::Queue(Piece piece) {
  std::unique_lock<std::mutex> guard(lock_);
  if (!queuedOnce_ && piece.step != Step::Bytes) {
    Do(piece, guard);  // the caller still hashes: nothing is queued yet
    return;
  }
  queuedOnce_ = true;
  inlineLeft_ = 0;
  queued_.push_back(std::move(piece));
  if (draining_) return;  // the Drain in the pool takes it
  draining_ = true;
  guard.unlock();
  // The copy waits on this chain at every lap of its ring, so it goes before bulk work queued
  // meanwhile (a round of recovery slices): behind it, it held the split up by about 0.18 s in
  // 1 GiB.
  pool_.SubmitFirst([this] { Drain(); });
}

void DigestWorker::Add(const void* data, size_t size) {
  auto* bytes = static_cast<const uint8_t*>(data);
  if (HashInline(bytes, size)) return;
  Piece piece{Step::Bytes, nullptr, size, std::unique_ptr<uint8_t[]>(new uint8_t[size])};
  std::memcpy(piece.copy.get(), bytes, size);
  piece.data = piece.copy.get();
  Queue(std::move(piece));
}

void DigestWorker::Lend(const void* data, size_t size) {
  auto* bytes = static_cast<const uint8_t*>(data);
  if (HashInline(bytes, size)) return;
  Queue(Piece{Step::Bytes, bytes, size, nullptr});
}

void DigestWorker::Finish() {
  Queue(Piece{Step::Finish, nullptr, 0, nullptr});
}

void DigestWorker::Mark() {
  Queue(Piece{Step::Mark, nullptr, 0, nullptr});
}

void DigestWorker::Release(const void* data, size_t size) {
  auto* begin = static_cast<const uint8_t*>(data);
  const uint8_t* end = begin + size;
  std::unique_lock<std::mutex> guard(lock_);
  done_.wait(guard, [&] {
    for (const Piece& piece : queued_) {
      if (piece.step == Step::Bytes && !piece.copy && piece.data < end &&
          begin < piece.data + piece.size)
        return false;
    }
    return true;
  });
}

void DigestWorker::WaitUntilIdle(std::unique_lock<std::mutex>& guard) {
  done_.wait(guard, [this] { return queued_.empty(); });
  // Drain has ended, or ends without another step: only the caller queues more.
}

bool DigestWorker::Rewind(platform::OsError* error) {
  std::unique_lock<std::mutex> guard(lock_);
  WaitUntilIdle(guard);
  failed_ = false;  // a failure after the mark is dropped with the bytes it concerned
  return hash_.CopyFrom(mark_, error);
}

bool DigestWorker::Collect(std::vector<platform::Sha256Digest>* digests, platform::OsError* error) {
  std::unique_lock<std::mutex> guard(lock_);
  WaitUntilIdle(guard);
  bool ok = !lost_ && !failed_;
  if (!ok && error) *error = lost_ ? loss_ : failure_;
  lost_ = false;
  loss_ = platform::OsError();
  digests->insert(digests->end(), finished_.begin(), finished_.end());
  finished_.clear();
  return ok;
}

void DigestWorker::Drain() {
  std::unique_lock<std::mutex> guard(lock_);
  while (!stopping_ && !queued_.empty()) {
    // Only Drain removes pieces, and the deque keeps the front where it is while the caller
    // queues more behind it.
    Do(queued_.front(), guard);
    queued_.pop_front();
    done_.notify_all();
  }
  draining_ = false;
  done_.notify_all();
}
