// The request that the message window reads when it opens, shared by the windows, the job's
// host in Vlip.exe and the progress thread. There is one instance, `messageRequest`, for the
// whole process. Every line points to a text that stays unchanged while a window shows it.
#pragma once

#include <atomic>
#include <cstdint>

enum MessageKind : uint32_t {
  kMessageNotice = 0,
  kMessageAbout = 2,
  kMessageDescription = 3,
  kMessageProgress = 4,
};

struct MessageRequest {
  std::atomic<uint32_t> messageKind{kMessageNotice};
  // Line 2 is read by the progress window on its own clock too (a job's notice shows there).
  std::atomic<const char*> messageLine1{nullptr};
  std::atomic<const char*> messageLine2{nullptr};
  std::atomic<const char*> messageLine3{nullptr};
  std::atomic<const char*> messageLine4{nullptr};
  std::atomic<uint32_t> messageResult{0};
};

extern MessageRequest messageRequest;

// Empties the request: kind notice, all lines none, result 0.
void ResetMessageRequest();
