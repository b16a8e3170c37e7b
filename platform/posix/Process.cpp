// POSIX backend of platform/Process.h, and ProcessorCount of platform/Thread.h.
#include "platform/Process.h"

#include <limits.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "platform/FaultHooks.h"
#include "platform/Thread.h"

namespace platform {

namespace {

std::string ToProgram(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

bool IsRegularFile(const std::string& posixPath) {
  struct stat info;
  return stat(posixPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string PosixProgramFile() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  return std::string(path, static_cast<size_t>(length));
}

}  // namespace

bool StartThread(ThreadBody body, void* argument) {
  if (FaultStartThread()) return false;
  try {
    std::thread(body, argument).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

// The affinity mask, which `taskset` and container CPU sets narrow; hardware_concurrency
// counts every processor online.
unsigned ProcessorCount() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<unsigned>(count);
  }
  unsigned online = std::thread::hardware_concurrency();
  return online > 0 ? online : 1;
}

void SleepMilliseconds(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void FailWritesBeyondFileSizeLimit() {
  // Ignored, the signal leaves the write to fail with EFBIG, which the files layer reports as a
  // full disk.
  signal(SIGXFSZ, SIG_IGN);
}

// _exit ends at once: no atexit handlers, no static destructors, no waiting for the progress
// thread, as ExitProcess does not wait for a job. Only the low 8 bits reach a POSIX parent.
void EndProcess(uint32_t exitCode) {
  _exit(static_cast<int>(exitCode));
}

std::string ProgramFilePath() {
  return ToProgram(PosixProgramFile());
}

// The program's folder first, then the current folder, then PATH, as the Windows search does
// (its system folders have no counterpart here).
std::string SearchProgramFile(const std::string& name) {
  std::string folders;
  std::string program = PosixProgramFile();
  size_t slash = program.find_last_of('/');
  if (slash != std::string::npos) folders = program.substr(0, slash) + ":";
  folders += ".";
  if (const char* path = getenv("PATH")) folders += std::string(":") + path;
  size_t start = 0;
  for (;;) {
    size_t end = folders.find(':', start);
    std::string folder = folders.substr(start, end - start);
    if (!folder.empty()) {
      std::string candidate = folder + "/" + name;
      if (IsRegularFile(candidate)) {
        char* real = realpath(candidate.c_str(), nullptr);
        if (real) {
          std::string found = real;
          free(real);
          return ToProgram(found);
        }
      }
    }
    if (end == std::string::npos) return std::string();
    start = end + 1;
  }
}

// Rebuilt from /proc/self/cmdline: arguments joined by spaces, those holding a blank (or
// empty) between double quotes, so that the command-line rules split them as given.
std::string CommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string line;
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    std::string argument = raw.substr(start, end - start);
    if (!line.empty()) line += ' ';
    bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
    line += quote ? "\"" + argument + "\"" : argument;
    start = end + 1;
  }
  return line;
}

}  // namespace platform
