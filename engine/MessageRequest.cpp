#include "engine/MessageRequest.h"

#include <cstring>

#include "engine/JobState.h"
#include "engine/Text.h"

MessageRequest messageRequest;

void PublishTitle(char* buffer, size_t capacity, const char* first, const char* second) {
  std::lock_guard<std::mutex> hold(messageRequest.titleLock);
  CopyText(buffer, capacity, first);
  AppendText(buffer, capacity, second);
  messageRequest.messageLine1.store(buffer);
}

void PublishLine1(const char* text) {
  std::lock_guard<std::mutex> hold(messageRequest.titleLock);
  messageRequest.messageLine1.store(text);
}

void ReadLine(int line, char* out, size_t capacity) {
  std::lock_guard<std::mutex> hold(messageRequest.titleLock);
  const char* text =
      line == 1 ? messageRequest.messageLine1.load() : messageRequest.messageLine2.load();
  CopyText(out, capacity, text ? text : "");
}

void ResetMessageRequest() {
  messageRequest.messageKind = kMessageNotice;
  messageRequest.messageLine1 = nullptr;
  messageRequest.messageLine2 = nullptr;
  messageRequest.messageLine3 = nullptr;
  messageRequest.messageLine4 = nullptr;
  messageRequest.messageResult = 0;
}
