/*
 * Looks up another process's windows and reads their controls. Both finders run EnumWindows over
 * MatchWindow with a Search on the stack, passed through LPARAM, which carries the tests in and
 * the found window out. DescribeWindows nests the same way: each window it lists has its controls
 * enumerated into the same string. Control texts go through ReadText and so through SendTimed,
 * which bounds the wait.
 */
#include "tests/e2e/Controls.h"

#include <vector>

namespace {

// A top-level window's caption as the system keeps it: no message is sent, so a window whose
// thread is busy (the main window while a job runs on its thread) cannot hold the search up.
std::string Caption(HWND window) {
  char caption[256] = "";
  GetWindowTextA(window, caption, sizeof caption);
  return caption;
}

// With `control` 0 or `caption` null, `text` is not read, so it may be null then.
struct Search {
  DWORD processId;
  const std::string* caption;  // nullptr: any window of the process
  int control;
  const std::string* text;
  HWND found;
};

// TRUE goes on to the next window and FALSE ends the enumeration, so `found` is the first match in
// z-order and stays nullptr when no window passes. The control's text is asked for last, since
// that step alone can wait for the other program.
BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
  Search& search = *reinterpret_cast<Search*>(lParam);
  if (!IsWindowVisible(window)) return TRUE;
  if (search.processId != 0) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId) return TRUE;
  }
  if (search.caption != nullptr) {
    if (Caption(window) != *search.caption) return TRUE;
    if (search.control != 0) {
      HWND item = GetDlgItem(window, search.control);
      std::string text;
      // A control that does not answer counts as no match, and the search goes on.
      if (item == nullptr || !ReadText(item, text) || text != *search.text) return TRUE;
    }
  }
  search.found = window;
  return FALSE;
}

BOOL CALLBACK DescribeControl(HWND control, LPARAM lParam) {
  std::string& out = *reinterpret_cast<std::string*>(lParam);
  char className[64] = "";
  GetClassNameA(control, className, sizeof className);
  std::string text;
  ReadText(control, text);
  LONG style = GetWindowLongA(control, GWL_STYLE);
  out += "    " + std::to_string(GetDlgCtrlID(control)) + " " + className + " " + Shown(text);
  if (!IsWindowEnabled(control)) out += " disabled";
  // The control's own style bit, since IsWindowVisible would also be false for a control whose
  // parent is hidden.
  if ((style & WS_VISIBLE) == 0) out += " hidden";
  out += "\n";
  return TRUE;
}

struct Listing {
  DWORD processId;
  std::string out;
};

BOOL CALLBACK DescribeWindow(HWND window, LPARAM lParam) {
  Listing& listing = *reinterpret_cast<Listing*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != listing.processId || !IsWindowVisible(window)) return TRUE;
  char className[64] = "";
  GetClassNameA(window, className, sizeof className);
  listing.out += "  window " + Shown(Caption(window)) + " class " + className;
  if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) listing.out += " topmost";
  if (window == GetForegroundWindow()) listing.out += " foreground";
  listing.out += "\n";
  // EnumChildWindows also descends into children of children, so the controls inside a wizard's
  // page are listed too.
  EnumChildWindows(window, DescribeControl, reinterpret_cast<LPARAM>(&listing.out));
  return TRUE;
}

}  // namespace

std::string DescribeWindows(DWORD processId) {
  Listing listing = {processId, ""};
  EnumWindows(DescribeWindow, reinterpret_cast<LPARAM>(&listing));
  return listing.out.empty() ? "  (no visible window)\n" : listing.out;
}

HWND FindTopWindow(DWORD processId, const std::string& caption, int control,
                   const std::string& text) {
  Search search = {processId, &caption, control, &text, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND TopmostWindowOf(DWORD processId) {
  // EnumWindows goes through the top-level windows in z-order, topmost first, so the first
  // visible window of the process is the one wanted: the search with no caption test.
  Search search = {processId, nullptr, 0, nullptr, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool SendTimed(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  DWORD_PTR answer = 0;
  // SMTO_ABORTIFHUNG gives up before the limit when the system already holds the window's thread
  // to be hung. On failure `*result` keeps its old value.
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                           kMessageTimeoutMs, &answer))
    return false;
  if (result != nullptr) *result = static_cast<LRESULT>(answer);
  return true;
}

bool ReadText(HWND window, std::string& text) {
  LRESULT length = 0;
  if (!SendTimed(window, WM_GETTEXTLENGTH, 0, 0, &length)) return false;
  // WM_GETTEXT's size counts the terminator but its answer does not: "abc" gives length 3, a
  // buffer of 4 and copied 3. The text may change between the two messages, so `copied`, not
  // `length`, sets the result's size.
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  LRESULT copied = 0;
  if (!SendTimed(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                 &copied))
    return false;
  text.assign(buffer.data(), static_cast<size_t>(copied));
  return true;
}

std::string Shown(const std::string& text) {
  return "\"" + text + "\"";
}
