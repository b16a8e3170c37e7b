#include "cli/ConsoleHost.h"

#include <chrono>
#include <cstdio>

#include "cli/ConsoleText.h"
#include "cli/FolderSpellings.h"
#include "cli/ProgressLine.h"
#include "cli/SegmentSearch.h"
#include "engine/SegmentFormat.h"
#include "platform/Console.h"
#include "platform/Process.h"

namespace {

constexpr size_t kDefaultWidth = 80;                            // when the terminal cannot say
constexpr auto kDrawInterval = std::chrono::milliseconds(200);  // the progress window's clock

// One column less than the terminal: a line that fills the last column makes some terminals
// move to the next line, and the line would no longer be redrawn in place.
size_t LineWidth() {
  unsigned columns = platform::TerminalColumns();
  return (columns ? columns : kDefaultWidth) - 1;
}

}  // namespace

ConsoleHost::~ConsoleHost() {
  StopProgress(false);
}

void ConsoleHost::ShowDescription(const std::string& description) {
  if (CurrentVerbosity() != Verbosity::Quiet)
    std::fprintf(stderr, "Description: %s\n", Printable(description).c_str());
}

void ConsoleHost::StartProgress(JobRun& run) {
  run_ = &run;
  if (!drawProgress_ || drawer_.Started()) return;
  stopping_ = false;
  if (!started_) start_ = std::chrono::steady_clock::now();
  started_ = true;
  // Without a thread for it the job runs all the same, without its progress line.
  drawer_.Start([this] { DrawLoop(); });
}

void ConsoleHost::Sleep(uint32_t milliseconds) {
  if (run_ && run_->mediaWait.load() && OffersMediaChange()) {
    AskForMedium();
    return;
  }
  platform::SleepMilliseconds(milliseconds);
}

void ConsoleHost::AskForMedium() {
  bool drawing = drawer_.Started();
  StopProgress(false);
  std::string name = FileNameOfPath(run_->segmentPath.c_str());
  std::fprintf(stderr, "Insert the medium with %s and press Enter, or q to stop ",
               Printable(name).c_str());
  std::fflush(stderr);
  char answer[256];
  // An interrupt makes the read fail (it is not restarted); the job then asks StopRequested.
  if (!std::fgets(answer, sizeof answer, stdin) || answer[0] == 'q' || answer[0] == 'Q') {
    declined_ = true;
  } else {
    ForgetFolders();  // the medium now in the drive may hold what the folders lacked
    run_->mediaWait = 0;
  }
  if (StopRequested()) {
    std::fputs("\n", stderr);  // the prompt's line was not ended by an Enter
    return;
  }
  if (drawing) StartProgress(*run_);
}

bool ConsoleHost::StopRequested() {
  return platform::InterruptSignal() != 0;
}

std::string ConsoleHost::LocateSegment(const std::string& path) {
  return FindSegment(path);
}

void ConsoleHost::StopProgress(bool finished) {
  if (!drawer_.Started()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  drawer_.Join();
  if (finished) {
    Draw(100, "Finished");
    std::fputs("\n", stderr);
  } else {
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(drawnWidth_), "");
  }
}

void ConsoleHost::DrawLoop() {
  std::unique_lock<std::mutex> hold(lock_);
  while (!stopping_) {
    Draw(run_->progressPercent.load(), run_->title.Text());
    wake_.wait_for(hold, kDrawInterval, [this] { return stopping_; });
  }
}

void ConsoleHost::Draw(uint32_t percent, const std::string& title) {
  ProgressFigures figures;
  figures.percent = percent;
  figures.done = run_->bytesDone.load(std::memory_order_relaxed);
  figures.total = totalBytes_;
  if (percent >= 100 && totalBytes_) figures.done = totalBytes_;
  figures.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  drawnWidth_ = LineWidth();
  std::fprintf(stderr, "\r%s", ProgressLine(figures, Printable(title), drawnWidth_).c_str());
  std::fflush(stderr);
}
