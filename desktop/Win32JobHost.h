// The job's surroundings in Vlip.exe: the description window owned by the main window, the
// progress window on a thread of its own (and the user's wish to stop, given there) and the
// system's sleep.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "engine/JobHost.h"
#include "engine/JobRun.h"

class Win32JobHost : public JobHost {
 public:
  // `owner` is the window that the job's notices are modal over (the hidden main window).
  explicit Win32JobHost(HWND owner) : owner_(owner) {}

  void ShowDescription(const std::string& description) override;
  // Starts ProgressThread for `run` and waits until its window is up (5 s at most); the job
  // goes on without a progress window if no thread can be made.
  void StartProgress(JobRun& run) override;
  void Sleep(uint32_t milliseconds) override;
  // True once the user has said Yes to "Stop and remove what was written?" in the progress
  // window (the run's `stopRequested`).
  bool StopRequested() override;

 private:
  HWND owner_;
  JobRun* run_ = nullptr;  // the run given to StartProgress
};

// What the progress thread is given: the job's run, and an event (HANDLE) to set once the window
// is on the screen, or nullptr.
struct ProgressStart {
  JobRun* run;
  void* shown;
};

// The progress thread's body: sets `messageKind` to 4 and runs the progress window of
// `start->run` with no owner, pumping its own messages, until the process ends. `start` is a
// ProgressStart made with new, which the thread deletes.
void ProgressThread(void* start);
