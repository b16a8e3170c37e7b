#include "tests/support/FakeJobHost.h"

#include "engine/JobState.h"
#include "engine/MessageRequest.h"

namespace {

std::string LineText(const char* text) {
  return text ? text : "";
}

}  // namespace

void CloseMessageWithContinue() {
  ResetMessageRequest();
  messageRequest.messageResult = 1;
}

void FakeJobHost::ShowMessage() {
  ShownMessage shown;
  shown.kind = messageRequest.messageKind;
  shown.line1 = LineText(messageRequest.messageLine1);
  shown.line2 = LineText(messageRequest.messageLine2);
  shown.line3 = LineText(messageRequest.messageLine3);
  shown.line4 = LineText(messageRequest.messageLine4);
  messages.push_back(shown);
  if (onShow) onShow(shown);
  CloseMessageWithContinue();
}

void FakeJobHost::Sleep(uint32_t milliseconds) {
  sleeps.push_back(milliseconds);
  if (sleeps.size() > sleepLimit) throw ProcessEnded{0xDEAD};
  if (onSleep) onSleep(milliseconds);
}

void FakeJobHost::EndProcess(uint32_t exitCode) {
  throw ProcessEnded{exitCode};
}

void FakeJobHost::ConfirmMediaAtOnce() {
  onSleep = [](uint32_t) { job.mediaWait = 0; };
}
