// Win32 backend of platform/Console.h.
//
// The secret is read from the console input: standard input when it is a console, else the
// console itself ("CONIN$"), so that a prompt still works with standard input redirected;
// without a console it is read as a plain line from standard input, without a prompt. The echo is
// switched off through the console mode, which outlives the process, so a Ctrl+C or a closed window
// during the prompt restores the mode before the process ends.
#include "platform/Console.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>

#include "platform/win32/ConsoleEvents.h"
#include "platform/win32/FullPath.h"

namespace platform {

namespace {

constexpr size_t kMaxSecretLength = 4096;  // the rest of a longer line is read and dropped

HANDLE echoConsole = INVALID_HANDLE_VALUE;  // the console input whose echo is off
DWORD savedMode = 0;

BOOL WINAPI RestoreEcho(DWORD) {
  if (echoConsole != INVALID_HANDLE_VALUE) SetConsoleMode(echoConsole, savedMode);
  return FALSE;  // the default handling (ending the process) follows
}

// The console's events during a job, which the system delivers to the handler on a thread of
// its own. The first one is recorded and every one is handled, so that none ends the process
// while the job stops and takes back its files. A console whose Ctrl+C is ignored (a new process
// group) never calls it for Ctrl+C.
std::atomic<int> interruptSignal{0};
bool handlerRegistered = false;  // changed by the job's thread only
// Set once the job is over and has cleaned up (manual reset; created once, never closed).
HANDLE jobOver = nullptr;

int SignalOfEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGBREAK;
    case CTRL_CLOSE_EVENT:
      return kConsoleClosedSignal;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return SIGTERM;
    default:
      return 0;
  }
}

}  // namespace

BOOL WINAPI HandleConsoleEvent(DWORD event) {
  int signalNumber = SignalOfEvent(event);
  if (signalNumber == 0) return FALSE;
  int none = 0;
  interruptSignal.compare_exchange_strong(none, signalNumber);
  // For these the system ends the process as soon as the handler returns (and a few seconds
  // after the event at the latest): the handler holds on until the job has cleaned up.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    WaitForSingleObject(jobOver, INFINITE);
  return TRUE;
}

namespace {

void WriteError(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

// Reads up to a line end or the end of input. False when nothing at all could be read.
bool ReadLineFrom(HANDLE input, std::string* line) {
  line->clear();
  bool gotAny = false;
  for (;;) {
    char byte;
    DWORD got = 0;
    if (!ReadFile(input, &byte, 1, &got, nullptr) || got == 0) break;
    gotAny = true;
    if (byte == '\n') break;
    if (line->size() < kMaxSecretLength) line->push_back(byte);
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return gotAny;
}

}  // namespace

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool StandardInputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

unsigned TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  return static_cast<unsigned>(info.srWindow.Right - info.srWindow.Left + 1);
}

bool ReadSecretLine(const std::string& prompt, std::string* line, bool* prompted) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE opened = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  bool console = input != INVALID_HANDLE_VALUE && input != nullptr && GetConsoleMode(input, &mode);
  if (!console) {
    opened = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
    if (opened != INVALID_HANDLE_VALUE && GetConsoleMode(opened, &mode)) {
      input = opened;
      console = true;
    }
  }
  if (prompted) *prompted = console;
  if (console) {
    WriteError(prompt);
    savedMode = mode;
    echoConsole = input;
    SetConsoleCtrlHandler(RestoreEcho, TRUE);
    SetConsoleMode(input, (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT);
  }

  bool gotLine = ReadLineFrom(input, line);

  if (console) {
    SetConsoleMode(input, savedMode);
    echoConsole = INVALID_HANDLE_VALUE;
    SetConsoleCtrlHandler(RestoreEcho, FALSE);
    WriteError("\r\n");  // the user's Enter was not echoed
  }
  if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
  return gotLine;
}

void CatchInterrupts() {
  interruptSignal = 0;
  if (!jobOver) jobOver = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (jobOver) ResetEvent(jobOver);
  if (!handlerRegistered) handlerRegistered = SetConsoleCtrlHandler(HandleConsoleEvent, TRUE);
}

void ReleaseInterrupts() {
  if (jobOver) SetEvent(jobOver);
  // After an interrupt the process ends with the first event's status; a later Ctrl+C must not
  // end it first.
  if (interruptSignal.load() != 0 || !handlerRegistered) return;
  SetConsoleCtrlHandler(HandleConsoleEvent, FALSE);
  handlerRegistered = false;
}

int InterruptSignal() {
  return interruptSignal.load();
}

bool ProgramPathFromConsole(const std::string& typed, std::string* path) {
  *path = typed;
  std::replace(path->begin(), path->end(), '/', '\\');
  return true;
}

namespace {

// The name that the program takes from a path: what follows the last "\".
std::string LastPart(const std::string& path) {
  return path.substr(path.find_last_of('\\') + 1);
}

}  // namespace

bool FolderPathFromConsole(const std::string& typed, std::string* path) {
  if (!ProgramPathFromConsole(typed, path)) return false;
  const std::string& spelled = *path;
  bool onCurrentDrive =
      !spelled.empty() && spelled[0] == '\\' && (spelled.size() == 1 || spelled[1] != '\\');
  bool inDrivesFolder =
      spelled.size() >= 2 && spelled[1] == ':' && (spelled.size() == 2 || spelled[2] != '\\');
  if (onCurrentDrive || inDrivesFolder) *path = FullPath(spelled);
  return true;
}

std::string OpenedFilePath(const std::string& path) {
  std::string full = FullPath(path);
  return LastPart(full) == LastPart(path) ? path : full;
}

std::string ConsolePathOf(const std::string& path) {
  return path;
}

}  // namespace platform
