#ifdef _WIN32

#include "platform/win32/Win32JobHost.h"

#include "engine/MessageRequest.h"
#include "platform/Process.h"
#include "platform/win32/DialogHost.h"
#include "resources/resource.h"
#include "ui/MessageWindow.h"

void Win32JobHost::ShowMessage() {
  RunMessageWindow(owner_);
}

void Win32JobHost::StartProgress() {
  platform::StartThread(ProgressThread, nullptr);
}

void Win32JobHost::Sleep(uint32_t milliseconds) {
  ::Sleep(milliseconds);
}

void Win32JobHost::EndProcess(uint32_t exitCode) {
  ExitProcess(exitCode);
}

void ProgressThread(void*) {
  messageRequest.messageKind = kMessageProgress;
  // The kind is fixed here rather than read back: a notice that the job raises meanwhile
  // rewrites `messageKind`, and must not make this window anything but the progress window.
  MessageWindowLogic logic(kMessageProgress);
  RunDialog(IDD_MESSAGE, nullptr, logic, DialogPlacement::Topmost);
}

#endif  // _WIN32
