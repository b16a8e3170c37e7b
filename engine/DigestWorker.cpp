#include "engine/DigestWorker.h"

#include <cstring>
#include <utility>

DigestWorker::DigestWorker(size_t inlineBytes) : inlineLeft_(inlineBytes) {}

DigestWorker::~DigestWorker() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  queuedOrStopping_.notify_one();
  thread_.join();
}

void DigestWorker::Hash(const uint8_t* data, size_t size) {
  platform::OsError error;
  if (!hash_.Update(data, size, &error) && !failed_) {
    failed_ = true;
    failure_ = error;
  }
}

bool DigestWorker::HashInline(const uint8_t* data, size_t size) {
  if (thread_.joinable() || size > inlineLeft_) return false;
  inlineLeft_ -= size;
  std::lock_guard<std::mutex> guard(lock_);
  Hash(data, size);
  return true;
}

void DigestWorker::Queue(Piece piece) {
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  {
    std::lock_guard<std::mutex> guard(lock_);
    queued_.push_back(std::move(piece));
  }
  queuedOrStopping_.notify_one();
}

void DigestWorker::Add(const void* data, size_t size) {
  auto* bytes = static_cast<const uint8_t*>(data);
  if (HashInline(bytes, size)) return;
  Piece piece{nullptr, size, std::unique_ptr<uint8_t[]>(new uint8_t[size])};
  std::memcpy(piece.copy.get(), bytes, size);
  piece.data = piece.copy.get();
  Queue(std::move(piece));
}

void DigestWorker::Lend(const void* data, size_t size) {
  auto* bytes = static_cast<const uint8_t*>(data);
  if (HashInline(bytes, size)) return;
  Queue(Piece{bytes, size, nullptr});
}

void DigestWorker::Release(const void* data, size_t size) {
  auto* begin = static_cast<const uint8_t*>(data);
  const uint8_t* end = begin + size;
  std::unique_lock<std::mutex> guard(lock_);
  hashed_.wait(guard, [&] {
    for (const Piece& piece : queued_) {
      if (!piece.copy && piece.data < end && begin < piece.data + piece.size) return false;
    }
    return true;
  });
}

void DigestWorker::WaitUntilIdle(std::unique_lock<std::mutex>& guard) {
  hashed_.wait(guard, [this] { return queued_.empty(); });
  // The thread stays idle until something is queued again, which only the caller does.
}

bool DigestWorker::TakeFailure(platform::OsError* error) {
  if (!failed_) return true;
  if (error) *error = failure_;
  failed_ = false;
  failure_ = platform::OsError();
  return false;
}

bool DigestWorker::Finish(platform::Sha256Digest* digest, platform::OsError* error) {
  std::unique_lock<std::mutex> guard(lock_);
  WaitUntilIdle(guard);
  bool hashed = TakeFailure(error);
  bool ok = hash_.Final(digest, hashed ? error : nullptr) && hashed;
  return ok && mark_.CopyFrom(hash_, error);
}

bool DigestWorker::Mark(platform::OsError* error) {
  std::unique_lock<std::mutex> guard(lock_);
  WaitUntilIdle(guard);
  return TakeFailure(error) && mark_.CopyFrom(hash_, error);
}

bool DigestWorker::Rewind(platform::OsError* error) {
  std::unique_lock<std::mutex> guard(lock_);
  WaitUntilIdle(guard);
  TakeFailure(nullptr);  // a failure after the mark is dropped with the bytes it concerned
  return hash_.CopyFrom(mark_, error);
}

void DigestWorker::Run() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    queuedOrStopping_.wait(guard, [this] { return stopping_ || !queued_.empty(); });
    if (stopping_) return;
    // Only this thread removes pieces, and the deque keeps the front where it is while the
    // caller queues more behind it.
    const uint8_t* data = queued_.front().data;
    size_t size = queued_.front().size;
    guard.unlock();
    platform::OsError error;
    bool ok = hash_.Update(data, size, &error);
    guard.lock();
    if (!ok && !failed_) {
      failed_ = true;
      failure_ = error;
    }
    queued_.pop_front();
    hashed_.notify_one();
  }
}
