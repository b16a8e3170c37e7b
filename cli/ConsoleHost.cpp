#include "cli/ConsoleHost.h"

#include <chrono>
#include <cstdio>

#include "cli/ConsoleText.h"
#include "cli/ProgressLine.h"
#include "cli/SegmentSearch.h"
#include "engine/JobState.h"
#include "engine/MessageRequest.h"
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

void ConsoleHost::ShowMessage() {
  const char* line1 = messageRequest.messageLine1.load();
  const char* line2 = messageRequest.messageLine2.load();
  if (messageRequest.messageKind.load() == kMessageDescription) {
    if (CurrentVerbosity() != Verbosity::Quiet)
      std::fprintf(stderr, "Description: %s\n", Printable(line1 ? line1 : "").c_str());
    CloseMessage();
    return;
  }
  notice_ = line2 && *line2 ? line2 : line1 ? line1 : "";
  CloseMessage();
}

// What the message window does when it closes: "Continue", and the request back to a notice.
void ConsoleHost::CloseMessage() {
  messageRequest.messageResult = 1;
  messageRequest.messageKind = kMessageNotice;
  messageRequest.messageLine2 = nullptr;
  messageRequest.messageLine3 = nullptr;
  messageRequest.messageLine4 = nullptr;
  PublishLine1(nullptr);
}

void ConsoleHost::StartProgress() {
  if (!drawProgress_ || drawer_.joinable()) return;
  stopping_ = false;
  if (!started_) start_ = std::chrono::steady_clock::now();
  started_ = true;
  drawer_ = std::thread(&ConsoleHost::DrawLoop, this);
}

void ConsoleHost::Sleep(uint32_t milliseconds) {
  if (job.mediaWait.load() && OffersMediaChange()) {
    AskForMedium();
    return;
  }
  platform::SleepMilliseconds(milliseconds);
}

void ConsoleHost::AskForMedium() {
  bool drawing = drawer_.joinable();
  StopProgress(false);
  std::string name = FileNameOfPath(SegmentPath(job.segmentBase, job.segmentIndex).c_str());
  std::fprintf(stderr, "Insert the medium with %s and press Enter, or q to stop ",
               Printable(name).c_str());
  std::fflush(stderr);
  char answer[256];
  // An interrupt makes the read fail (it is not restarted); the job then asks StopRequested.
  if (!std::fgets(answer, sizeof answer, stdin) || answer[0] == 'q' || answer[0] == 'Q')
    declined_ = true;
  else
    job.mediaWait = 0;
  if (StopRequested()) {
    std::fputs("\n", stderr);  // the prompt's line was not ended by an Enter
    return;
  }
  if (drawing) StartProgress();
}

bool ConsoleHost::StopRequested() {
  return platform::InterruptSignal() != 0;
}

std::string ConsoleHost::LocateSegment(const std::string& path) {
  return FindSegment(path);
}

void ConsoleHost::EndProcess(uint32_t exitCode) {
  StopProgress(false);
  std::fflush(stdout);
  platform::EndProcess(exitCode);
}

void ConsoleHost::StopProgress(bool finished) {
  if (!drawer_.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  drawer_.join();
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
    char title[sizeof job.statusText];
    ReadLine(1, title, sizeof title);
    Draw(job.progressPercent.load(), title);
    wake_.wait_for(hold, kDrawInterval, [this] { return stopping_; });
  }
}

void ConsoleHost::Draw(uint32_t percent, const std::string& title) {
  ProgressFigures figures;
  figures.percent = percent;
  figures.done = job.bytesDone.load(std::memory_order_relaxed);
  figures.total = totalBytes_;
  if (percent >= 100 && totalBytes_) figures.done = totalBytes_;
  figures.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  drawnWidth_ = LineWidth();
  std::fprintf(stderr, "\r%s", ProgressLine(figures, Printable(title), drawnWidth_).c_str());
  std::fflush(stderr);
}
