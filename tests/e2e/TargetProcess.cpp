/*
 * Holds one process by its handle, through which the methods watch, query and end it. Start and
 * Adopt replace the handle and the id together and clear `moduleKnown_`, so that a module value
 * read from an earlier process is not taken for the new one's. ModuleValue must succeed once while
 * the process runs; the value is then kept for comparison with the exit code after the end.
 */
#include "tests/e2e/TargetProcess.h"

#include <psapi.h>

#include <cstdint>

namespace {

// Quotes one argument so that the child's command-line parser gives it back whole. The paths
// and texts of the scenarios hold no double quotes, so wrapping in quotes is enough; an argument
// with a quote is refused by Start.
std::string Quoted(const std::string& word) {
  return "\"" + word + "\"";
}

}  // namespace

TargetProcess::~TargetProcess() {
  Terminate();
  if (process_ != nullptr) CloseHandle(process_);
}

bool TargetProcess::Adopt(DWORD id, std::string& error) {
  // SYNCHRONIZE is for the waits, the query and read rights for the path, exit code and module
  // list, and PROCESS_TERMINATE for Terminate.
  HANDLE process = OpenProcess(
      SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE, FALSE, id);
  if (process == nullptr) {
    error = "OpenProcess failed, error " + std::to_string(GetLastError());
    return false;
  }
  // Replaced only after the open succeeded, so a failed Adopt leaves the earlier process in place.
  // Closing a handle does not end its process.
  if (process_ != nullptr) CloseHandle(process_);
  process_ = process;
  id_ = id;
  moduleKnown_ = false;
  return true;
}

bool TargetProcess::Start(const std::vector<std::string>& words, std::string& error) {
  if (Running()) {
    error = "a started program is still running";
    return false;
  }
  std::string commandLine;
  for (const std::string& word : words) {
    if (word.find('"') != std::string::npos) {
      error = "an argument holds a double quote";
      return false;
    }
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += Quoted(word);
  }
  // CreateProcessA takes the command line as a writable buffer, hence the copy with its own
  // terminator.
  std::vector<char> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  // `words` must hold at least the program. It is passed as the application name, so no search
  // path is used, and it also leads the command line as the child's first argument.
  if (!CreateProcessA(words[0].c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    error = "CreateProcess failed, error " + std::to_string(GetLastError());
    return false;
  }
  CloseHandle(info.hThread);
  if (process_ != nullptr) CloseHandle(process_);
  process_ = info.hProcess;
  id_ = info.dwProcessId;
  moduleKnown_ = false;
  WaitForInputIdle(process_, 10000);
  return true;
}

bool TargetProcess::ProgramPath(std::string& path) const {
  if (process_ == nullptr) return false;
  char buffer[MAX_PATH * 4];
  // Goes in as the buffer's size and comes back as the path's length without the terminator.
  DWORD size = sizeof buffer;
  if (!QueryFullProcessImageNameA(process_, 0, buffer, &size)) return false;
  path.assign(buffer, size);
  return true;
}

bool TargetProcess::Running() const {
  return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool TargetProcess::WaitForExit(DWORD milliseconds) const {
  return process_ != nullptr && WaitForSingleObject(process_, milliseconds) == WAIT_OBJECT_0;
}

bool TargetProcess::ExitCode(DWORD& code) const {
  // Asking the handle first is needed because GetExitCodeProcess also succeeds for a running
  // process and then gives STILL_ACTIVE (259), which a program could return itself.
  if (!WaitForExit(0)) return false;
  return GetExitCodeProcess(process_, &code) != 0;
}

bool TargetProcess::ModuleValue(DWORD& value) {
  if (!moduleKnown_ && Running()) {
    // The first module that the process lists is its program file.
    HMODULE modules[1] = {};
    DWORD needed = 0;
    // The array has room for one module; the call still succeeds when there are more. If it fails,
    // `moduleKnown_` stays false and the next call tries again.
    if (EnumProcessModules(process_, modules, sizeof modules, &needed) && needed > 0) {
      // Keeps the low half of a 64-bit address: 0x7FF612340000 becomes 0x12340000.
      moduleValue_ = static_cast<DWORD>(reinterpret_cast<uintptr_t>(modules[0]));
      moduleKnown_ = true;
    }
  }
  value = moduleValue_;
  return moduleKnown_;
}

void TargetProcess::Terminate() {
  if (!Running()) return;
  TerminateProcess(process_, 1);
  // TerminateProcess returns before the process is gone, so this waits for the end, at most 5 s.
  WaitForSingleObject(process_, 5000);
}
