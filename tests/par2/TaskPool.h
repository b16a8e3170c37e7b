// A small pool of threads that runs the library's rounds of tasks, for the tests and the
// benchmark (the program itself gives the library the engine's pool). The calling thread takes
// tasks too; rounds asked for from several threads run one after another.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "par2/Executor.h"

class TaskPool {
 public:
  // `threads` in all, the caller included.
  explicit TaskPool(size_t threads);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void Run(size_t count, const std::function<void(size_t)>& task);
  // An executor that runs its rounds on this pool.
  par2::Executor executor();

 private:
  void Work();
  // Takes and runs tasks of the current round until none is left.
  void Drain(std::unique_lock<std::mutex>& guard);

  size_t threads_;
  std::mutex round_;  // one round at a time
  std::mutex lock_;
  std::condition_variable started_;
  std::condition_variable finished_;
  const std::function<void(size_t)>* task_ = nullptr;
  size_t count_ = 0;
  size_t next_ = 0;
  size_t running_ = 0;
  uint64_t generation_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};
