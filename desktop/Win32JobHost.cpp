#include "desktop/Win32JobHost.h"

#include "desktop/DialogHost.h"
#include "desktop/MessageWindowHost.h"
#include "platform/Process.h"
#include "resources/resource.h"
#include "ui/MessageRequest.h"
#include "ui/MessageWindow.h"

void Win32JobHost::ShowDescription(const std::string& description) {
  messageRequest.messageKind = kMessageDescription;
  messageRequest.messageLine1 = description.c_str();
  RunMessageWindow(owner_);
}

namespace {

// How long the job waits for the progress window to come up.
constexpr DWORD kProgressStartWaitMs = 5000;

}  // namespace

// The job waits (briefly) until the progress window is on the screen. Otherwise a notice that
// the job raises at once (a folder that cannot be created) would come up first, and the
// progress window, topmost too and shown later, would cover it until its first tick places it
// below the notice (DialogPlacement::TopmostBelowNotices).
void Win32JobHost::StartProgress(JobRun& run) {
  // One event for the process: a thread that comes up after the wait has given up may still
  // set it, so it is never closed.
  static HANDLE shown = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  run_ = &run;
  auto* start = new ProgressStart{&run, shown};
  if (!platform::StartThread(ProgressThread, start)) {
    delete start;
    return;
  }
  if (shown) WaitForSingleObject(shown, kProgressStartWaitMs);
}

void Win32JobHost::Sleep(uint32_t milliseconds) {
  ::Sleep(milliseconds);
}

bool Win32JobHost::StopRequested() {
  return run_ && run_->stopRequested.load() != 0;
}

void ProgressThread(void* start) {
  const ProgressStart given = *static_cast<ProgressStart*>(start);
  delete static_cast<ProgressStart*>(start);
  messageRequest.messageKind = kMessageProgress;
  // The kind is fixed here rather than read back: a notice that the job raises meanwhile
  // rewrites `messageKind`, and must not make this window anything but the progress window.
  MessageWindowLogic logic(*given.run);
  RunDialog(IDD_MESSAGE, nullptr, logic, nullptr, DialogPlacement::TopmostBelowNotices,
            static_cast<HANDLE>(given.shown));
}
