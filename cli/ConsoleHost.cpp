#include "cli/ConsoleHost.h"

#include <chrono>
#include <cstdio>

#include "cli/ConsoleText.h"
#include "cli/ProgressLine.h"
#include "engine/JobState.h"
#include "engine/MessageRequest.h"
#include "platform/Process.h"

namespace {
constexpr size_t kLineWidth = 79;
constexpr auto kDrawInterval = std::chrono::milliseconds(200);  // the progress window's clock
}  // namespace

ConsoleHost::~ConsoleHost() {
  StopProgress(false);
}

void ConsoleHost::ShowMessage() {
  const char* line1 = messageRequest.messageLine1.load();
  const char* line2 = messageRequest.messageLine2.load();
  if (messageRequest.messageKind.load() == kMessageDescription) {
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
  drawer_ = std::thread(&ConsoleHost::DrawLoop, this);
}

void ConsoleHost::Sleep(uint32_t milliseconds) {
  platform::SleepMilliseconds(milliseconds);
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
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(kLineWidth), "");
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
  std::fprintf(stderr, "\r%s", ProgressLine(percent, Printable(title), kLineWidth).c_str());
  std::fflush(stderr);
}
