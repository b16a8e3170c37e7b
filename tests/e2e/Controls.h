// Finding the program's windows and working their controls from another process, by window
// messages, as the user's input reaches them. Every message that waits for the program is sent
// with a time limit, so a hung program makes a step fail instead of hanging the driver.
#pragma once

#include <windows.h>

#include <string>

// How long one sent message may take before the step fails.
constexpr UINT kMessageTimeoutMs = 10000;

// A visible top-level window of process `processId` (any process when 0) whose caption is
// `caption` and, when `control` is not 0, whose control of that number reads `text`;
// nullptr when there is none.
HWND FindTopWindow(DWORD processId, const std::string& caption, int control,
                   const std::string& text);

// The first visible top-level window of the process in the system's order from top to bottom:
// the one that covers the others where they overlap.
HWND TopmostWindowOf(DWORD processId);

// Sends `message` and waits for the answer; false when the window does not answer in time.
bool SendTimed(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr);

// The text of a window or control (WM_GETTEXT); false when it does not answer.
bool ReadText(HWND window, std::string& text);

// Every visible top-level window of the process with its controls (number, class, text, and
// whether disabled or hidden), one a line, for the message of a failed step.
std::string DescribeWindows(DWORD processId);

// Quotes a text for a message, so that empty texts and blanks show.
std::string Shown(const std::string& text);
