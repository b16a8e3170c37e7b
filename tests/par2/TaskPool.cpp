/*
 * Runs the numbered tasks of a round on the calling thread and on threads_ - 1 workers. Run
 * publishes the round under lock_, raises generation_ so that waiting workers see something new,
 * and then takes tasks itself. In Drain each thread claims an index under the lock but runs the
 * task with it released.
 */
#include "tests/par2/TaskPool.h"

TaskPool::TaskPool(size_t threads) : threads_(threads < 1 ? 1 : threads) {
  for (size_t i = 1; i < threads_; ++i) workers_.emplace_back([this] { Work(); });
}

TaskPool::~TaskPool() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TaskPool::Drain(std::unique_lock<std::mutex>& guard) {
  while (task_ && next_ < count_) {
    size_t index = next_++;
    ++running_;
    const std::function<void(size_t)>* task = task_;
    guard.unlock();
    (*task)(index);
    guard.lock();
    if (--running_ == 0 && next_ == count_) finished_.notify_all();
  }
}

void TaskPool::Work() {
  std::unique_lock<std::mutex> guard(lock_);
  uint64_t seen = 0;
  for (;;) {
    started_.wait(guard, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    Drain(guard);
  }
}

void TaskPool::Run(size_t count, const std::function<void(size_t)>& task) {
  std::lock_guard<std::mutex> one(round_);
  std::unique_lock<std::mutex> guard(lock_);
  task_ = &task;
  count_ = count;
  next_ = 0;
  ++generation_;
  started_.notify_all();
  Drain(guard);
  // An index may be claimed but unfinished, so both conditions are needed: the task belongs to the
  // caller and must outlive its last use.
  finished_.wait(guard, [&] { return next_ == count_ && running_ == 0; });
  task_ = nullptr;
}

par2::Executor TaskPool::executor() {
  par2::Executor executor;
  executor.threads = threads_;
  executor.run = [this](size_t count, const std::function<void(size_t)>& task) {
    Run(count, task);
  };
  return executor;
}
