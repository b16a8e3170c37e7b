// Win32 backend of platform/Process.h, and ProcessorCount of platform/Thread.h.
#ifdef _WIN32

#include "platform/Process.h"

#include <windows.h>

#include <bitset>
#include <new>
#include <vector>

#include "platform/FaultHooks.h"
#include "platform/Thread.h"

namespace platform {

namespace {

struct ThreadStart {
  ThreadBody body;
  void* argument;
};

DWORD WINAPI ThreadEntry(LPVOID parameter) {
  ThreadStart start = *static_cast<ThreadStart*>(parameter);
  delete static_cast<ThreadStart*>(parameter);
  start.body(start.argument);
  return 0;
}

// Calls `query(buffer, size)`, which returns the length written or, when the buffer is too
// small, a length of at least `size` (the two conventions of GetModuleFileNameA and
// SearchPathA), with a larger buffer until the answer fits.
template <typename Query>
std::string GrowingQuery(Query query) {
  std::vector<char> buffer(MAX_PATH + 1);
  for (;;) {
    DWORD length = query(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::string();
    if (length < buffer.size()) return std::string(buffer.data(), length);
    if (buffer.size() >= 32768) return std::string();  // longer than any Windows path
    buffer.resize(buffer.size() * 2 > length + 1 ? buffer.size() * 2 : length + 1);
  }
}

}  // namespace

// The thread's handle is closed at once: nobody waits for the thread, and it ends with the
// process.
bool StartThread(ThreadBody body, void* argument) {
  if (FaultStartThread()) return false;
  auto* start = new (std::nothrow) ThreadStart{body, argument};
  if (!start) return false;
  HANDLE thread = CreateThread(nullptr, 0, ThreadEntry, start, 0, nullptr);
  if (!thread) {
    delete start;
    return false;
  }
  CloseHandle(thread);
  return true;
}

// The processors of the process's affinity mask (within its processor group).
unsigned ProcessorCount() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::bitset<sizeof process * 8>(process).count());
  return 1;
}

void SleepMilliseconds(uint32_t milliseconds) {
  ::Sleep(milliseconds);
}

void FailWritesBeyondFileSizeLimit() {}

void EndProcess(uint32_t exitCode) {
  ExitProcess(exitCode);
}

std::string ProgramFilePath() {
  // GetModuleFileNameA returns the buffer's size when the path was cut.
  return GrowingQuery(
      [](char* buffer, DWORD size) { return GetModuleFileNameA(nullptr, buffer, size); });
}

std::string SearchProgramFile(const std::string& name) {
  // SearchPathA returns the size needed (with the terminator) when the buffer is too small.
  return GrowingQuery([&name](char* buffer, DWORD size) {
    return SearchPathA(nullptr, name.c_str(), nullptr, size, buffer, nullptr);
  });
}

std::string CommandLine() {
  const char* line = GetCommandLineA();
  return line ? line : "";
}

}  // namespace platform

#endif  // _WIN32
