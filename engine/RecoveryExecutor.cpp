/*
 * Wraps the shared worker pool as an executor and gives the pool's size as its thread count.
 */
#include "engine/RecoveryExecutor.h"

#include "engine/WorkerPool.h"

par2::Executor RecoveryExecutor() {
  WorkerPool& pool = WorkerPool::Shared();
  par2::Executor executor;
  executor.run = [&pool](size_t count, const std::function<void(size_t)>& task) {
    RunEach(count, task, pool);
  };
  executor.threads = pool.Size();
  return executor;
}
