// A JobHost for tests: it records the messages a job shows, counts progress starts and sleeps,
// can run a callback on every sleep (to clear `job.mediaWait` as the user's OK would, or to put a
// missing segment in place), and ends the "process" by throwing ProcessEnded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/JobHost.h"

// Thrown by FakeJobHost::EndProcess, so that a test can catch the end of RunJob.
struct ProcessEnded {
  uint32_t exitCode;
};

// Closes the message request as the message window does with "Continue" for kinds 0, 2 and 3:
// result 1, and the request back to a notice without lines.
void CloseMessageWithContinue();

// One message as the window would have shown it when it opened.
struct ShownMessage {
  uint32_t kind = 0;
  std::string line1, line2, line3, line4;
};

class FakeJobHost : public JobHost {
 public:
  void ShowMessage() override;
  void StartProgress() override { ++progressStarts; }
  void Sleep(uint32_t milliseconds) override;
  [[noreturn]] void EndProcess(uint32_t exitCode) override;

  // Clears `job.mediaWait` at every sleep, as a user who answers every "Media Ready?" with OK.
  void ConfirmMediaAtOnce();

  std::vector<ShownMessage> messages;
  int progressStarts = 0;
  std::vector<uint32_t> sleeps;  // the milliseconds of every Sleep call, in order
  // Run on every Sleep after it has been recorded; nullptr: nothing.
  std::function<void(uint32_t milliseconds)> onSleep;
  // Run on every ShowMessage after the message has been recorded, while the request is still
  // in place; nullptr: nothing.
  std::function<void(const ShownMessage& shown)> onShow;
  // Refuses to wait for ever: after this many sleeps Sleep throws ProcessEnded{0xDEAD}.
  size_t sleepLimit = 10000;
};
