#include "engine/DigestWorker.h"

#include <algorithm>
#include <cstring>

DigestWorker::DigestWorker(size_t slotSize, size_t slotCount, size_t inlineBytes)
    : slotSize_(slotSize), inlineLeft_(inlineBytes), slots_(slotCount) {}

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

void DigestWorker::Add(const void* data, size_t size) {
  auto* bytes = static_cast<const uint8_t*>(data);
  if (!thread_.joinable() && size <= inlineLeft_) {
    inlineLeft_ -= size;
    std::lock_guard<std::mutex> guard(lock_);
    Hash(bytes, size);
    return;
  }
  if (!thread_.joinable()) {
    for (Slot& slot : slots_) {
      slot.bytes.reset(new uint8_t[slotSize_]);
      free_.push_back(&slot);
    }
    thread_ = std::thread([this] { Run(); });
  }
  while (size > 0) {
    Slot* slot;
    {
      std::unique_lock<std::mutex> guard(lock_);
      slotFreed_.wait(guard, [this] { return !free_.empty(); });
      slot = free_.back();
      free_.pop_back();
    }
    // The slot belongs to this thread alone until it is queued.
    slot->size = std::min(size, slotSize_);
    std::memcpy(slot->bytes.get(), bytes, slot->size);
    bytes += slot->size;
    size -= slot->size;
    {
      std::lock_guard<std::mutex> guard(lock_);
      queued_.push_back(slot);
    }
    queuedOrStopping_.notify_one();
  }
}

void DigestWorker::WaitUntilIdle(std::unique_lock<std::mutex>& guard) {
  slotFreed_.wait(guard, [this] { return queued_.empty() && !busy_; });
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
    Slot* slot = queued_.front();
    queued_.pop_front();
    busy_ = true;
    guard.unlock();
    platform::OsError error;
    bool ok = hash_.Update(slot->bytes.get(), slot->size, &error);
    guard.lock();
    if (!ok && !failed_) {
      failed_ = true;
      failure_ = error;
    }
    busy_ = false;
    free_.push_back(slot);
    slotFreed_.notify_one();
  }
}
