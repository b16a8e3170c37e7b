// Backend-neutral part of platform/Thread.h: std::thread serves both systems (the Windows build
// uses the POSIX thread model of mingw-w64); ProcessorCount is in each backend's Process.cpp.
#include "platform/Thread.h"

#include <exception>
#include <utility>

#include "platform/FaultHooks.h"

namespace platform {

Thread& Thread::operator=(Thread&& other) noexcept {
  Join();
  thread_ = std::move(other.thread_);
  return *this;
}

bool Thread::Start(std::function<void()> body) {
  Join();
  if (FaultStartThread()) return false;
  // The system's refusal reaches std::thread as an exception, the one place where the program
  // meets one: it becomes the false of the error contract here.
  try {
    thread_ = std::thread(std::move(body));
  } catch (const std::exception&) {  // std::system_error, or std::bad_alloc for its state
    return false;
  }
  return true;
}

void Thread::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace platform
