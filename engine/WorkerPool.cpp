/*
 * Runs tasks on threads that are started on demand and share one locked queue. Enqueue puts a task
 * in and wakes a worker, and Work takes it from the front; without a worker, or from inside a task
 * of the same pool, Enqueue runs it directly. TaskGroup counts its unfinished tasks, and
 * EndedTasks keeps one flag per window slot, so that callers can wait for results.
 */
#include "engine/WorkerPool.h"

#include <utility>

namespace {

// The pool whose task the current thread runs, if any.
thread_local const WorkerPool* workingFor = nullptr;

}  // namespace

WorkerPool& WorkerPool::Shared() {
  static WorkerPool* shared = new WorkerPool(platform::ProcessorCount());
  return *shared;
}

WorkerPool::WorkerPool(unsigned workers) : size_(workers) {
  threads_.reserve(workers);
}

WorkerPool::~WorkerPool() {
  {
    // The lock is let go before the joins, since the workers need it to finish.
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (platform::Thread& thread : threads_) thread.Join();
}

unsigned WorkerPool::Started() {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<unsigned>(threads_.size());
}

bool WorkerPool::EnsureWorker() {
  // A woken worker counts as idle until it has the lock again, so each queued task is set against
  // one idle worker: 2 idle and 2 queued calls for another.
  if (idle_ > tasks_.size() || refused_ || threads_.size() >= size_) return !threads_.empty();
  // The new worker waits for the lock that the caller holds, and finds the task once it is in.
  platform::Thread thread;
  if (thread.Start([this] { Work(); })) {
    threads_.push_back(std::move(thread));
  } else {
    refused_ = true;
  }
  return !threads_.empty();
}

void WorkerPool::Submit(std::function<void()> task) {
  Enqueue(std::move(task), false);
}

void WorkerPool::SubmitFirst(std::function<void()> task) {
  Enqueue(std::move(task), true);
}

void WorkerPool::Enqueue(std::function<void()> task, bool first) {
  if (workingFor != this) {
    std::unique_lock<std::mutex> guard(lock_);
    if (EnsureWorker()) {
      const size_t limit = kQueuedPerWorker * threads_.size();
      // Two workers allow 8 queued tasks. The wait releases the lock, so that workers can take
      // tasks and make room.
      room_.wait(guard, [&] { return tasks_.size() < limit; });
      if (first) {
        tasks_.push_front(std::move(task));
      } else {
        tasks_.push_back(std::move(task));
      }
      guard.unlock();
      queued_.notify_one();
      return;
    }
  }
  task();
}

void WorkerPool::Work() {
  workingFor = this;
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    ++idle_;
    queued_.wait(guard, [this] { return stopping_ || !tasks_.empty(); });
    --idle_;
    // Tasks still queued at the stop are run first, because only an empty queue ends the worker.
    if (tasks_.empty()) return;  // stopping, with nothing left to run
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    guard.unlock();
    room_.notify_one();
    task();
    task = nullptr;  // what the task holds goes before the next one starts
    guard.lock();
  }
}

void TaskGroup::Run(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    ++running_;
  }
  pool_.Submit([this, task = std::move(task)] {
    task();
    std::lock_guard<std::mutex> guard(lock_);
    // Notified under the lock: Wait cannot return, and the group cannot be destroyed, until this
    // task has let go of it.
    if (--running_ == 0) ended_.notify_all();
  });
}

void TaskGroup::Wait() {
  std::unique_lock<std::mutex> guard(lock_);
  ended_.wait(guard, [this] { return running_ == 0; });
}

void RunEach(size_t count, const std::function<void(size_t)>& task, WorkerPool& pool) {
  TaskGroup group(pool);
  // The reference to `task` stays valid because Wait below outlasts every use.
  for (size_t i = 0; i < count; ++i) group.Run([&task, i] { task(i); });
  group.Wait();
}

void EndedTasks::Begin(size_t index) {
  std::lock_guard<std::mutex> guard(lock_);
  // With a window of 4, tasks 1 and 5 share slot 1, so 5 may begin only once 1 has been waited
  // for.
  ended_[index % ended_.size()] = 0;
}

void EndedTasks::End(size_t index) {
  std::lock_guard<std::mutex> guard(lock_);
  ended_[index % ended_.size()] = 1;
  changed_.notify_all();
}

void EndedTasks::WaitFor(size_t index) {
  std::unique_lock<std::mutex> guard(lock_);
  changed_.wait(guard, [&] { return ended_[index % ended_.size()] != 0; });
}
