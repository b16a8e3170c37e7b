// The worker pool: tasks start in the order they came (those submitted first before them), results
// come back in that order within a bounded window, the queue is bounded, and a pool that the system
// gives fewer threads than it asked for, or none at all (a process limit), still runs every task.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>
#include <vector>

#include "engine/WorkerPool.h"
#include "platform/Faults.h"

namespace {

class WorkerPoolTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::ResetFaults(); }
};

std::vector<size_t> Numbers(size_t count) {
  std::vector<size_t> numbers(count);
  std::iota(numbers.begin(), numbers.end(), 0);
  return numbers;
}

TEST_F(WorkerPoolTest, OneWorkerRunsTheTasksInTheOrderSubmitted) {
  WorkerPool pool(1);
  std::vector<size_t> order;
  TaskGroup group(pool);
  for (size_t i = 0; i < 100; ++i) group.Run([&order, i] { order.push_back(i); });
  group.Wait();
  EXPECT_EQ(order, Numbers(100));
}

// A chain that its caller waits on (the digest beside a copy) goes before a round of bulk work.
TEST_F(WorkerPoolTest, ATaskSubmittedFirstStartsBeforeTheQueuedOnes) {
  WorkerPool pool(1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::vector<char> order;
  TaskGroup group(pool);
  group.Run([released] { released.wait(); });
  for (char bulk : {'a', 'b'}) group.Run([&order, bulk] { order.push_back(bulk); });
  std::promise<void> firstDone;
  pool.SubmitFirst([&] {
    order.push_back('F');
    firstDone.set_value();
  });
  release.set_value();
  group.Wait();
  firstDone.get_future().wait();
  EXPECT_EQ(order, (std::vector<char>{'F', 'a', 'b'}));
}

TEST_F(WorkerPoolTest, RunEachRunsEveryTaskOnceAndReturnsWhenAllHave) {
  WorkerPool pool(4);
  for (size_t count : {0, 1, 500}) {
    std::vector<std::atomic<int>> runs(count);
    RunEach(
        count, [&runs](size_t i) { ++runs[i]; }, pool);
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i], 1) << i << " of " << count;
  }
}

// Later tasks often end first; the results are still taken in order, and no task is submitted
// before the result `window` places before it has been taken.
TEST_F(WorkerPoolTest, RunInOrderTakesTheResultsInOrderWithinItsWindow) {
  WorkerPool pool(4);
  const size_t kWindow = 6;
  std::atomic<size_t> taken{0};
  std::atomic<bool> aheadOfTheWindow{false};
  std::vector<size_t> order;
  RunInOrder<size_t>(
      200, kWindow,
      [&](size_t i) {
        if (i >= taken + kWindow) aheadOfTheWindow = true;
        if (i % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
        return i * i;
      },
      [&](size_t i, size_t& square) {
        EXPECT_EQ(square, i * i);
        order.push_back(i);
        ++taken;
      },
      pool);
  EXPECT_EQ(order, Numbers(200));
  EXPECT_FALSE(aheadOfTheWindow);
}

// Submit waits while the queue is full: with the one worker held by a task, exactly
// kQueuedPerWorker more are taken, and the next submitter waits until the worker is free.
TEST_F(WorkerPoolTest, SubmitWaitsWhileTheQueueIsFull) {
  WorkerPool pool(1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<size_t> submitted{0};
  std::atomic<size_t> ran{0};
  std::thread submitter([&] {
    pool.Submit([released] { released.wait(); });
    ++submitted;
    for (size_t i = 0; i < WorkerPool::kQueuedPerWorker + 1; ++i) {
      pool.Submit([&ran] { ++ran; });
      ++submitted;
    }
  });
  const size_t full = 1 + WorkerPool::kQueuedPerWorker;
  for (int i = 0; i < 5000 && submitted < full; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(submitted, full);
  release.set_value();
  submitter.join();
  for (int i = 0; i < 5000 && ran < WorkerPool::kQueuedPerWorker + 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(ran, WorkerPool::kQueuedPerWorker + 1);
}

// A task that submits to its own pool never waits for room that only it could make: what it
// submits runs at once, on its own thread.
TEST_F(WorkerPoolTest, ATaskSubmittingToItsPoolRunsTheNewTaskItself) {
  WorkerPool pool(1);
  std::vector<std::thread::id> threads;
  TaskGroup group(pool);
  group.Run([&] {
    threads.push_back(std::this_thread::get_id());
    for (size_t i = 0; i < 3 * WorkerPool::kQueuedPerWorker; ++i)
      pool.Submit([&] { threads.push_back(std::this_thread::get_id()); });
  });
  group.Wait();
  ASSERT_EQ(threads.size(), 1 + 3 * WorkerPool::kQueuedPerWorker);
  EXPECT_EQ(std::set<std::thread::id>(threads.begin(), threads.end()).size(), 1u);
}

struct ThreadBudget {
  int threadStarts;   // what the system allows
  unsigned started;   // the workers the pool then has at most
  bool onCallerOnly;  // every task runs on the submitting thread
};

class ThreadBudgetTest : public WorkerPoolTest,
                         public ::testing::WithParamInterface<ThreadBudget> {};

// With threads refused from the first or the second on, every task runs and every result comes
// back in order; without any thread the caller runs them all.
TEST_P(ThreadBudgetTest, EveryTaskRunsWithTheThreadsThereAre) {
  platform::Faults().threadStarts = GetParam().threadStarts;
  WorkerPool pool(4);
  std::mutex lock;
  std::set<std::thread::id> threads;
  std::vector<size_t> order;
  RunInOrder<size_t>(
      300, 8,
      [&](size_t i) {
        std::lock_guard<std::mutex> guard(lock);
        threads.insert(std::this_thread::get_id());
        return i;
      },
      [&](size_t i, size_t& result) {
        EXPECT_EQ(result, i);
        order.push_back(i);
      },
      pool);
  EXPECT_EQ(order, Numbers(300));
  EXPECT_LE(pool.Started(), GetParam().started);
  if (GetParam().onCallerOnly) {
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
  } else {
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Pool, ThreadBudgetTest,
                         ::testing::Values(ThreadBudget{0, 0, true}, ThreadBudget{1, 1, false},
                                           ThreadBudget{-1, 4, false}),
                         [](const ::testing::TestParamInfo<ThreadBudget>& info) {
                           return info.param.threadStarts < 0
                                      ? std::string("NoLimit")
                                      : "Threads" + std::to_string(info.param.threadStarts);
                         });

}  // namespace
