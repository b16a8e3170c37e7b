// How the library's work runs. It comes in rounds of independent tasks (slices and byte ranges
// of the Galois-field work, checksums of separate files); the caller's executor runs a round, on
// the calling thread or on its pool of threads, so that all cores help.
#pragma once

#include <cstddef>
#include <functional>

namespace par2 {

struct Executor {
  // Calls task(i) once for every i < count, in any order and on any threads, and returns when
  // all have returned. Empty: one after another on the calling thread.
  std::function<void(size_t count, const std::function<void(size_t)>& task)> run;
  // The threads `run` brings: the library cuts its work into enough tasks to keep them busy.
  size_t threads = 1;
};

// Runs `count` tasks through `executor` (on the calling thread when it has no `run`).
void RunTasks(const Executor& executor, size_t count, const std::function<void(size_t)>& task);

}  // namespace par2
