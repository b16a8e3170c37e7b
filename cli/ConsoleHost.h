// The JobHost of the command-line front end: notices and the description go to standard error,
// the progress window is a bar on standard error (drawn only when that is a terminal), and a
// media change, which a console cannot offer, is refused: the job then stops with a failure.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/JobHost.h"

class ConsoleHost : public JobHost {
 public:
  // `drawProgress`: draw the progress line (standard error is a terminal); `totalBytes`: the
  // payload bytes that the job copies (0: not known).
  ConsoleHost(bool drawProgress, uint64_t totalBytes)
      : drawProgress_(drawProgress), totalBytes_(totalBytes) {}
  ~ConsoleHost() override;

  // A description (kind 3) is printed at once as "Description: ..."; a notice is kept for the
  // one-line failure message that follows it (see Notice()).
  void ShowMessage() override;
  void StartProgress() override;
  void Sleep(uint32_t milliseconds) override;
  // Nobody at a console can answer "Media Ready?".
  bool OffersMediaChange() const override { return false; }
  [[noreturn]] void EndProcess(uint32_t exitCode) override;

  // Stops the progress line; a finished job's line is drawn full and ended, another one is
  // wiped, so that the failure's message stands alone.
  void StopProgress(bool finished);
  // Line 2 (or 1) of the notice that the job showed last; empty when there was none.
  const std::string& Notice() const { return notice_; }

 private:
  void CloseMessage();
  void DrawLoop();
  void Draw(uint32_t percent, const std::string& title);

  bool drawProgress_;
  uint64_t totalBytes_;
  std::chrono::steady_clock::time_point start_;
  size_t drawnWidth_ = 0;  // the width of the line drawn last
  std::string notice_;
  std::thread drawer_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
};
