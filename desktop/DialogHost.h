// The dialog host: one dialog procedure that runs any WindowLogic over a dialog made from a
// template. Initialisation, every command notification, timers, dropped files and the close
// command reach the logic through a Win32View of the dialog.
#pragma once

#include <windows.h>

#include "desktop/Win32View.h"
#include "ui/View.h"

enum class DialogPlacement {
  Normal,
  Topmost,  // above every window that is not topmost, placed so without moving or activating
  // Topmost, and at every tick of its timer placed just below the other message windows of the
  // process that are up (the notices a job raises over its progress window), whatever order
  // their showing and activation left behind.
  TopmostBelowNotices,
};

// Runs dialog template `templateId` modally, owned by `owner` (NULL: no owner), with `logic`
// handling it; returns the result that the logic ended it with (EndWindow), or -1 when the
// dialog could not be created. The dialog's view opens the message windows that the logic asks
// for with `openMessage` (nullptr: a window that asks for none, such as the message window
// itself). `shown`, when given, is an event that is set once the dialog is on the screen.
INT_PTR RunDialog(int templateId, HWND owner, WindowLogic& logic, MessageOpener openMessage,
                  DialogPlacement placement = DialogPlacement::Normal, HANDLE shown = nullptr);

// The dialog procedure itself, of the exact DLGPROC type. Its lParam at WM_INITDIALOG is the
// host record that RunDialog passes.
INT_PTR CALLBACK HostDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
