/*
 * Runs a round of tasks in index order on the calling thread or through the executor's function.
 */
#include "par2/Executor.h"

namespace par2 {

void RunTasks(const Executor& executor, size_t count, const std::function<void(size_t)>& task) {
  if (count == 0) return;
  // A lone task gains nothing from other threads, so it skips `run`.
  if (!executor.run || count == 1) {
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  executor.run(count, task);
}

}  // namespace par2
