// The job's surroundings in Vlip.exe: the message window owned by the main window, the
// progress window on a thread of its own, the system's sleep and ExitProcess.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/JobHost.h"

class Win32JobHost : public JobHost {
 public:
  // `owner` is the window that the job's notices are modal over (the hidden main window).
  explicit Win32JobHost(HWND owner) : owner_(owner) {}

  void ShowMessage() override;
  // Starts ProgressThread and waits until its window is up (5 s at most); the job goes on
  // without a progress window if no thread can be made.
  void StartProgress() override;
  void Sleep(uint32_t milliseconds) override;
  [[noreturn]] void EndProcess(uint32_t exitCode) override;

 private:
  HWND owner_;
};

// The progress thread's body: sets `messageKind` to 4 and runs the progress window with no
// owner, pumping its own messages, until the process ends. `shown` is an event (HANDLE) to set
// once the window is on the screen, or nullptr.
void ProgressThread(void* shown);
