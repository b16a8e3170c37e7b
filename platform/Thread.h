// Threads that the one who starts them waits for (the engine's workers, the console's progress
// line), and how many processors the process may run them on.
//
// Error contract: Start returns false when the system will not start another thread (a process
// or container limit such as "ulimit -u" or a pids cgroup, or no memory for its stack); nothing
// runs then, and the caller does the work itself or goes without it. Every start consults the
// fault plan first (platform/Faults.h), so that a test can refuse threads.
#pragma once

#include <functional>
#include <thread>

namespace platform {

class Thread {
 public:
  Thread() = default;
  ~Thread() { Join(); }  // a backstop: owners join their threads themselves
  Thread(Thread&& other) noexcept = default;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts `body` on a new thread. False, with nothing started, when the system refuses one.
  bool Start(std::function<void()> body);
  // Waits until the thread has ended; at once when none was started or it was waited for.
  void Join();
  bool Started() const { return thread_.joinable(); }

 private:
  std::thread thread_;
};

// The processors that this process may run on (a `taskset` or affinity mask lowers it), at
// least 1: the number of workers worth running side by side.
unsigned ProcessorCount();

}  // namespace platform
