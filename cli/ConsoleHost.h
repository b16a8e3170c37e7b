// The JobHost of the command-line front end: the description goes to standard error, the
// progress window is a line on standard error (drawn only when that is a terminal), a media
// change is asked for on the terminal (and refused without one: the job then stops with a
// failure), an interrupt asks the job to stop, and segments are looked for where SegmentSearch
// says.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/JobHost.h"
#include "engine/JobRun.h"
#include "platform/Thread.h"

class ConsoleHost : public JobHost {
 public:
  // `drawProgress`: draw the progress line (standard error is a terminal); `totalBytes`: the
  // payload bytes that the job copies (0: not known); `asksForMedia`: a user at the terminal
  // answers a media change (standard input is a terminal).
  ConsoleHost(bool drawProgress, uint64_t totalBytes, bool asksForMedia)
      : drawProgress_(drawProgress), totalBytes_(totalBytes), asksForMedia_(asksForMedia) {}
  ~ConsoleHost() override;

  // Prints "Description: ..." at once, unless quiet.
  void ShowDescription(const std::string& description) override;
  void StartProgress(JobRun& run) override;
  // A sleep of a media wait of the run given to StartProgress asks "Insert the medium with NAME
  // and press Enter, or q to stop": Enter ends the wait, "q" or the end of input declines it, an
  // interrupt ends the read.
  void Sleep(uint32_t milliseconds) override;
  bool OffersMediaChange() const override { return asksForMedia_ && !declined_; }
  // True once an interrupt (Ctrl+C, SIGTERM, SIGHUP) has come, from the moment that
  // platform::CatchInterrupts() was called.
  bool StopRequested() override;
  std::string LocateSegment(const std::string& path) override;

  // Stops the progress line; a finished job's line is drawn full and ended, another one is
  // wiped, so that the failure's message stands alone.
  void StopProgress(bool finished);

 private:
  void AskForMedium();
  void DrawLoop();
  void Draw(uint32_t percent, const std::string& title);

  bool drawProgress_;
  uint64_t totalBytes_;
  bool asksForMedia_;
  bool declined_ = false;
  bool started_ = false;  // the progress line has been started once
  std::chrono::steady_clock::time_point start_;
  size_t drawnWidth_ = 0;  // the width of the line drawn last
  JobRun* run_ = nullptr;  // the job's, from StartProgress on
  platform::Thread drawer_;  // not started when the system refuses a thread: no progress line
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
};
