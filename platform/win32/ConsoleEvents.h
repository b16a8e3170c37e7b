// The console control handler of the Windows backend of platform/Console.h, which
// CatchInterrupts() registers; declared here so that the Win32 tests can hand it the events that
// they cannot make the system send (a closed window, a logoff, a shutdown).
#pragma once

#include <windows.h>

namespace platform {

// What a closed console window is recorded as: SIGHUP's number, as a terminal that hangs up.
constexpr int kConsoleClosedSignal = 1;

// Records the first event since CatchInterrupts() for InterruptSignal() and handles every one
// (TRUE), so that none ends the process; for a closed window, a logoff or a shutdown it returns
// only once ReleaseInterrupts() has been called, since the system ends the process then.
BOOL WINAPI HandleConsoleEvent(DWORD event);

}  // namespace platform
