/*
 * Records every description and sleep before running the test's callback, so a callback already
 * finds its own call in the list.
 */
#include "tests/support/FakeJobHost.h"

void FakeJobHost::ShowDescription(const std::string& description) {
  descriptions.push_back(description);
  if (onShow) onShow(description);
}

void FakeJobHost::Sleep(uint32_t milliseconds) {
  sleeps.push_back(milliseconds);
  // With sleepLimit 2, the third sleep is recorded and then throws; onSleep does not run for it.
  if (sleeps.size() > sleepLimit) throw ProcessEnded{0xDEAD};
  if (onSleep) onSleep(milliseconds);
}

void FakeJobHost::ConfirmMediaAtOnce() {
  onSleep = [this](uint32_t) {
    if (run) run->mediaWait = 0;
  };
}
