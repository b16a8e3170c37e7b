// The request that the message window reads when it opens, shared by the job, the windows and
// the progress thread. There is one instance, `messageRequest`, for the whole process.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

enum MessageKind : uint32_t {
  kMessageNotice = 0,
  kMessageAbout = 2,
  kMessageDescription = 3,
  kMessageProgress = 4,
};

struct MessageRequest {
  std::atomic<uint32_t> messageKind{kMessageNotice};
  // Lines 1 and 2 are read by the progress window on its own clock; a status title that is
  // rewritten in place is written and read under `titleLock` (see PublishTitle).
  std::atomic<const char*> messageLine1{nullptr};
  std::atomic<const char*> messageLine2{nullptr};
  std::atomic<const char*> messageLine3{nullptr};
  std::atomic<const char*> messageLine4{nullptr};
  std::atomic<uint32_t> messageResult{0};
  std::mutex titleLock;
};

extern MessageRequest messageRequest;

// Writes a status title into `buffer` (capacity bytes, cut to fit) and points line 1 at it, in
// one step under the title lock, so that the progress window never shows half a title.
void PublishTitle(char* buffer, size_t capacity, const char* first, const char* second);
// Points line 1 at a text that is never rewritten (a literal, or the description).
void PublishLine1(const char* text);
// Copies the current text of line 1 (or 2) into `out` under the title lock; empty for none.
void ReadLine(int line, char* out, size_t capacity);

// Empties the request: kind notice, all lines none, result 0.
void ResetMessageRequest();
