// POSIX backend of platform/Console.h.
//
// The secret is read from standard input when that is a terminal, else from the controlling
// terminal (/dev/tty), so that a prompt still works with standard input redirected; without a
// terminal at all it is read as a plain line from standard input, without a prompt. On a terminal
// the echo is switched off for the read and switched back on afterwards, also when a signal ends
// the process meanwhile (the handler restores the terminal, then lets the signal take its course).
// Ctrl+Z at the prompt gives the terminal back with its echo, as the shell expects it, and stops
// the process; when it goes on (fg, or any SIGCONT) the echo goes off again before anything more
// is read, and the prompt is shown anew, since the terminal dropped what was typed before the
// stop.
#include "platform/Console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr size_t kMaxSecretLength = 4096;  // the rest of a longer line is read and dropped

// The terminal whose echo is off, for the signal handlers; -1 when none. Its modes before the
// read, and with the echo off.
volatile sig_atomic_t echoFd = -1;
struct termios savedTerminal;
struct termios quietTerminal;
// Set when the process went on after a stop during the read: the prompt is due again.
volatile sig_atomic_t resumed = 0;

// The signals whose handlers the read installs, and puts back after it.
const int kPromptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};
constexpr size_t kPromptSignalCount = sizeof kPromptSignals / sizeof kPromptSignals[0];

void RestoreEchoAndRaise(int signalNumber) {
  if (echoFd >= 0) tcsetattr(echoFd, TCSAFLUSH, &savedTerminal);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// The echo off again, whatever the stop or the shell did to the terminal meanwhile.
void Requiet() {
  int saved = errno;
  if (echoFd >= 0) {
    tcsetattr(echoFd, TCSAFLUSH, &quietTerminal);
    resumed = 1;
  }
  errno = saved;
}

void RequietOnContinue(int) {
  Requiet();
}

// Ctrl+Z: the terminal goes back to its modes with the echo, and the process stops as it would
// without a handler (SIGTSTP's own action, with the signal let through for that). raise returns
// when the process goes on, or at once where the system drops the stop (a process group without
// a shell to continue it); either way the echo goes off again before the read goes on.
void StopWithEchoRestored(int signalNumber) {
  int saved = errno;
  if (echoFd >= 0) tcsetattr(echoFd, TCSAFLUSH, &savedTerminal);
  struct sigaction stop, ours;
  std::memset(&stop, 0, sizeof stop);
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(signalNumber, &stop, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(signalNumber, &ours, nullptr);
  Requiet();
  errno = saved;
}

// The signals that stop a job, what each did before CatchInterrupts, and whether it is caught.
// The record is an atomic that is free of locks, which a handler may set on any thread.
const int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kInterruptCount = sizeof kInterruptSignals / sizeof kInterruptSignals[0];
struct sigaction interruptPrevious[kInterruptCount];
std::atomic<bool> interruptCaught[kInterruptCount] = {};
std::atomic<int> interruptSignal{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler uses them");

// Only the first signal is recorded; later ones are absorbed, so that none can end the process
// while the job takes back its files (a closed terminal sends SIGHUP twice).
void RecordInterrupt(int signalNumber) {
  int none = 0;
  interruptSignal.compare_exchange_strong(none, signalNumber);
}

void WriteAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    ssize_t done = write(fd, text, length);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    text += done;
    length -= static_cast<size_t>(done);
  }
}

// How long the read waits for input before it looks again whether the prompt is due. A stop can
// fall before the read begins, or its handler run on another thread; then no read is
// interrupted, and only this look brings the prompt back.
constexpr int kResumeLookMilliseconds = 100;

// Reads up to a line end or the end of input. False when nothing at all could be read. After a
// stop and continue, `prompt` is shown again.
bool ReadLineFrom(int fd, std::string* line, const std::string& prompt) {
  line->clear();
  // Room for the longest line at once: a string that grows leaves copies of itself behind.
  line->reserve(kMaxSecretLength);
  bool gotAny = false;
  for (;;) {
    if (resumed) {
      resumed = 0;
      WriteAll(STDERR_FILENO, "\n", 1);
      WriteAll(STDERR_FILENO, prompt.data(), prompt.size());
    }
    struct pollfd input = {fd, POLLIN, 0};
    int ready = poll(&input, 1, kResumeLookMilliseconds);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    char byte;
    ssize_t got = read(fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    gotAny = true;
    if (byte == '\n') break;
    if (line->size() < kMaxSecretLength) line->push_back(byte);
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return gotAny;
}

}  // namespace

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

bool StandardInputIsTerminal() {
  return isatty(STDIN_FILENO) == 1;
}

unsigned TerminalColumns() {
  struct winsize size = {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

bool ReadSecretLine(const std::string& prompt, std::string* line, bool* prompted) {
  int fd = STDIN_FILENO;
  int opened = -1;
  if (!isatty(fd)) {
    opened = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (opened >= 0) fd = opened;
  }
  bool terminal = isatty(fd) && tcgetattr(fd, &savedTerminal) == 0;
  if (terminal) WriteAll(STDERR_FILENO, prompt.data(), prompt.size());
  if (prompted) *prompted = terminal;
  struct sigaction previous[kPromptSignalCount];
  if (terminal) {
    quietTerminal = savedTerminal;
    quietTerminal.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quietTerminal.c_lflag |= ICANON;
    resumed = 0;
    echoFd = fd;
    for (size_t i = 0; i < kPromptSignalCount; ++i) {
      struct sigaction action;
      std::memset(&action, 0, sizeof action);
      action.sa_handler = RestoreEchoAndRaise;
      if (kPromptSignals[i] == SIGTSTP) action.sa_handler = StopWithEchoRestored;
      if (kPromptSignals[i] == SIGCONT) action.sa_handler = RequietOnContinue;
      sigemptyset(&action.sa_mask);
      sigaction(kPromptSignals[i], &action, &previous[i]);
    }
    terminal = tcsetattr(fd, TCSAFLUSH, &quietTerminal) == 0;
  }

  bool gotLine = ReadLineFrom(fd, line, prompt);

  if (echoFd >= 0) {
    // The signals wait while the terminal and their handlers are put back, and then meet the
    // handlers from before.
    sigset_t held, before;
    sigemptyset(&held);
    for (int each : kPromptSignals) sigaddset(&held, each);
    sigprocmask(SIG_BLOCK, &held, &before);
    tcsetattr(fd, TCSAFLUSH, &savedTerminal);
    echoFd = -1;
    resumed = 0;
    for (size_t i = 0; i < kPromptSignalCount; ++i)
      sigaction(kPromptSignals[i], &previous[i], nullptr);
    sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  // The user's Enter was not echoed: end the prompt's line.
  if (terminal) WriteAll(STDERR_FILENO, "\n", 1);
  if (opened >= 0) close(opened);
  return gotLine;
}

void CatchInterrupts() {
  interruptSignal = 0;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = RecordInterrupt;
  // No SA_RESTART: a read of the terminal (a prompt for the next medium) ends with EINTR. The
  // others wait while the handler runs, so that two signals at once leave one record.
  sigemptyset(&action.sa_mask);
  for (int each : kInterruptSignals) sigaddset(&action.sa_mask, each);
  for (size_t i = 0; i < kInterruptCount; ++i) {
    if (interruptCaught[i]) continue;  // still caught after an interrupted job
    if (sigaction(kInterruptSignals[i], nullptr, &interruptPrevious[i]) != 0 ||
        interruptPrevious[i].sa_handler == SIG_IGN)
      continue;
    interruptCaught[i] = true;
    sigaction(kInterruptSignals[i], &action, nullptr);
  }
}

void ReleaseInterrupts() {
  // After an interrupt the process ends with the first signal's status: a later one, put back to
  // its default, would end it first with its own.
  if (interruptSignal.load() != 0) return;
  for (size_t i = 0; i < kInterruptCount; ++i) {
    if (interruptCaught[i].exchange(false))
      sigaction(kInterruptSignals[i], &interruptPrevious[i], nullptr);
  }
}

int InterruptSignal() {
  return interruptSignal.load();
}

bool ProgramPathFromConsole(const std::string& typed, std::string* path) {
  if (typed.find('\\') != std::string::npos) return false;
  *path = typed;
  std::replace(path->begin(), path->end(), '/', '\\');
  return true;
}

bool FolderPathFromConsole(const std::string& typed, std::string* path) {
  return ProgramPathFromConsole(typed, path);
}

// A POSIX name is what it is: "report.doc." names a file of its own.
std::string OpenedFilePath(const std::string& path) {
  return path;
}

std::string ConsolePathOf(const std::string& path) {
  std::string result = path;
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

}  // namespace platform
