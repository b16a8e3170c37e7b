// A JobHost for tests: it records the descriptions a job shows, counts progress starts and
// sleeps, and can run a callback on every sleep (to clear the run's `mediaWait` as the user's OK
// would, or to put a missing segment in place).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/JobHost.h"
#include "engine/JobRun.h"

// Thrown where a test ends the "process": by FakeJobHost when it has slept too often, and by the
// tests' uiActions.endProcess.
struct ProcessEnded {
  uint32_t exitCode;
};

class FakeJobHost : public JobHost {
 public:
  void ShowDescription(const std::string& description) override;
  void StartProgress(JobRun& run) override {
    ++progressStarts;
    this->run = &run;
  }
  void Sleep(uint32_t milliseconds) override;

  // Clears the run's `mediaWait` at every sleep, as a user who answers every "Media Ready?"
  // with OK.
  void ConfirmMediaAtOnce();

  std::vector<std::string> descriptions;  // every description shown, in order
  int progressStarts = 0;
  JobRun* run = nullptr;         // the run that StartProgress was given last
  std::vector<uint32_t> sleeps;  // the milliseconds of every Sleep call, in order
  // Run on every Sleep after it has been recorded; nullptr: nothing.
  std::function<void(uint32_t milliseconds)> onSleep;
  // Run on every ShowDescription after it has been recorded; nullptr: nothing.
  std::function<void(const std::string& description)> onShow;
  // Refuses to wait for ever: after this many sleeps Sleep throws ProcessEnded{0xDEAD}.
  size_t sleepLimit = 10000;
};
