// The POSIX console's secret prompt on a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/Console.h"

namespace {

// Reads from `fd` into `seen` until it holds `wanted` `times` times, or `seconds` have passed.
bool WaitFor(int fd, std::string* seen, const std::string& wanted, int times, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int found = 0;
    for (size_t at = seen->find(wanted); at != std::string::npos; at = seen->find(wanted, at + 1))
      ++found;
    if (found >= times) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    struct pollfd output = {fd, POLLIN, 0};
    if (poll(&output, 1, 50) <= 0) continue;
    char buffer[256];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    seen->append(buffer, static_cast<size_t>(got));
  }
}

// The process goes on after a stop while its main thread is not the one interrupted: the stop
// fell before the read began, or the system gave the signal to another thread. The prompt comes
// back all the same, before anything is typed, and the line typed after it is the one read.
TEST(ReadSecretLineTest, AContinueOffTheReadingThreadShowsThePromptWithoutWaitingForInput) {
  int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  std::string side = ptsname(terminal);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int user = open(side.c_str(), O_RDWR | O_NOCTTY);
    if (user < 0 || dup2(user, STDIN_FILENO) < 0 || dup2(user, STDERR_FILENO) < 0) _exit(3);
    // Only the helper thread may take SIGCONT; it sends it once the read is under way.
    std::thread helper([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      kill(getpid(), SIGCONT);
    });
    sigset_t cont;
    sigemptyset(&cont);
    sigaddset(&cont, SIGCONT);
    pthread_sigmask(SIG_BLOCK, &cont, nullptr);
    std::string line;
    bool read = platform::ReadSecretLine("Key: ", &line);
    helper.join();
    _exit(read && line == "typed" ? 0 : 1);
  }

  std::string seen;
  bool again = WaitFor(terminal, &seen, "Key: ", 2, 5);
  EXPECT_TRUE(again) << "seen: " << seen;
  ASSERT_EQ(write(terminal, "typed\n", 6), 6);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(terminal);
}

}  // namespace
