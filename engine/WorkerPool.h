// The worker threads of the process, one pool shared by every job: the digests that run beside a
// copy, the segments that a verify hashes side by side, and any other work that can be cut into
// independent tasks. Tasks start in the order they were submitted; one given to SubmitFirst starts
// before those still queued.
//
// A pool works with fewer threads than it was sized for, down to none. Workers start as tasks
// come; when the system refuses one (a process limit, "ulimit -u"), the pool goes on with those
// it has, and with none at all each task runs on the submitting thread before Submit returns.
// So a task must never wait for another task or for its submitter: it may be running on the
// submitter's thread, or be queued behind the task it would wait for.
//
// Memory stays bounded: Submit waits while kQueuedPerWorker tasks per worker are queued, and
// RunInOrder keeps at most a window of results.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/Thread.h"

class WorkerPool {
 public:
  static constexpr size_t kQueuedPerWorker = 4;

  // The pool of the process: as many workers as processors it may run on. Never destroyed, so
  // that its workers outlive every job and any static that a job leaves behind.
  static WorkerPool& Shared();

  // A pool of at most `workers` threads, started as tasks come (tests make their own).
  explicit WorkerPool(unsigned workers);
  // Runs the tasks still queued, then ends the workers.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs `task` on a worker once every task submitted before it has started; waits first while
  // the queue is full. Runs it at once on the calling thread when no worker can be had, and
  // when called from one of this pool's tasks (waiting for room there could wait for ever).
  void Submit(std::function<void()> task);
  // As Submit, but `task` starts before every task still queued: for a chain of work that its
  // caller waits on as it goes (the digest beside a copy), which a round of many tasks queued
  // meanwhile by other work must not hold up.
  void SubmitFirst(std::function<void()> task);

  // The most workers the pool starts, and the number it has started so far.
  unsigned Size() const { return size_; }
  unsigned Started();

 private:
  void Work();
  void Enqueue(std::function<void()> task, bool first);
  // Starts another worker when every one is busy and there is room for one. Called holding
  // lock_. False when no worker runs at all.
  bool EnsureWorker();

  const unsigned size_;
  std::mutex lock_;
  std::condition_variable queued_;  // workers wait for tasks (or the end)
  std::condition_variable room_;    // Submit waits for room in the queue
  std::deque<std::function<void()>> tasks_;
  std::vector<platform::Thread> threads_;
  unsigned idle_ = 0;     // workers waiting for a task
  bool refused_ = false;  // the system refused a worker: no more are tried
  bool stopping_ = false;
};

// Tasks that one caller starts together and waits for together: the segments of a set, the
// blocks of a recovery file.
class TaskGroup {
 public:
  explicit TaskGroup(WorkerPool& pool = WorkerPool::Shared()) : pool_(pool) {}
  ~TaskGroup() { Wait(); }
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;

  // Submits `task` to the pool as part of the group.
  void Run(std::function<void()> task);
  // Waits until every task of the group has ended.
  void Wait();

 private:
  WorkerPool& pool_;
  std::mutex lock_;
  std::condition_variable ended_;
  size_t running_ = 0;
};

// Runs `task(i)` for every i below `count` on `pool`, in any order and on any of its threads,
// and returns when all have returned: a round of independent work, such as the slices of a
// recovery file, for a library that asks for an executor of that shape.
void RunEach(size_t count, const std::function<void(size_t)>& task,
             WorkerPool& pool = WorkerPool::Shared());

// Which of a window of tasks have ended: the bookkeeping of RunInOrder.
class EndedTasks {
 public:
  explicit EndedTasks(size_t window) : ended_(window, 0) {}
  void Begin(size_t index);
  void End(size_t index);
  void WaitFor(size_t index);

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<char> ended_;  // by index modulo the window
};

// Runs `task(i)` for i from 0 to count - 1 on `pool` and gives each result to `take(i, result)`
// on the calling thread, in the order of i, as soon as it and every result before it are done.
// At most `window` tasks are submitted and not yet taken, so a set of 9999 segments holds no
// more results than a set of ten. `Result` must be default-constructible and movable.
template <typename Result, typename Task, typename Take>
void RunInOrder(size_t count, size_t window, Task task, Take take,
                WorkerPool& pool = WorkerPool::Shared()) {
  if (window == 0) window = 1;
  std::vector<Result> results(window);
  EndedTasks ended(window);
  size_t submitted = 0;
  for (size_t next = 0; next < count; ++next) {
    for (; submitted < count && submitted < next + window; ++submitted) {
      const size_t index = submitted;
      ended.Begin(index);
      pool.Submit([&, index] {
        results[index % window] = task(index);
        ended.End(index);
      });
    }
    ended.WaitFor(next);
    take(next, results[next % window]);
  }
}
