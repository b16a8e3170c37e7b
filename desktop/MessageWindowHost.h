// The message window in Vlip.exe: template 1005, topmost, run by the dialog host with the message
// window's logic. It is the MessageOpener of every window that shows notices (the main window,
// the wizard's pages) and of the job's host.
#pragma once

#include <windows.h>

// Opens the message window for the request in `messageRequest`, owned by `owner`, and returns
// when it closes.
void RunMessageWindow(HWND owner);
