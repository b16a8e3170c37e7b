// vlipdrive: runs one end-to-end script against Vlip.exe under Wine (or Windows). It starts the
// program, finds its windows by caption and works their controls by number, as a user would.
//
// Usage: vlipdrive [-v] [-o RESULT_FILE] SCRIPT
// Exit code: 0 when every step held; 1 at the first step that did not (the step, what was seen
// and the program's windows are printed, and a program still running is ended); 2 when the
// script cannot be read or a step is malformed. -o writes the exit code into a file as well,
// for runs inside Wine's virtual desktop, whose explorer does not pass it on. -v prints each
// step as it starts.
//
// Steps (ID is a control number, TIMEOUT milliseconds, default 10000):
//   start EXE [ARG...]              start the program; each argument is passed quoted
//   wait-window CAPTION [TIMEOUT [ID TEXT]]
//                                   wait for a visible top-level window of the program with that
//                                   caption (and control ID reading TEXT); later steps act on it
//   wait-closed [TIMEOUT]           wait until that window is gone or hidden
//   attach CAPTION [TIMEOUT]        wait for a visible top-level window with that caption of any
//                                   process (one that the shell started), which becomes the
//                                   program under test and the current window
//   set ID TEXT                     write a field (WM_SETTEXT: the program is told, as typing)
//   click ID                        press a button (posted BN_CLICKED: the driver does not wait
//                                   for the job that the button may start)
//   check ID 0|1                    set a check box and tell the program (BN_CLICKED)
//   select ID INDEX                 choose a list item and tell the program (CBN_SELCHANGE)
//   focus ID                        give the control the keyboard focus, as Tab would
//   press KEY                       a key as the keyboard gives it to the control with the focus
//                                   (posted, so that the dialog manager handles it): Tab, Enter,
//                                   Escape, or Alt+LETTER for a mnemonic
//   type ID TEXT                    type TEXT into an edit field one character at a time, where
//                                   its caret stands (WM_CHAR, as from the keyboard)
//   expect-focus ID                 the control has the keyboard focus (within 2 s, for keys that
//                                   were posted)
//   expect-text ID TEXT             the control reads exactly TEXT
//   wait-text ID TEXT [TIMEOUT]     wait until it does
//   expect-enabled ID 0|1, expect-visible ID 0|1, expect-checked ID 0|1, expect-selected ID INDEX
//   expect-on-top                   the current window covers the program's other windows (within
//                                   1 s, for an order that settles at the program's next tick)
//   expect-centred                  the current window stands in the middle of its screen's work
//                                   area (to a pixel, for the rounding of odd sizes)
//   expect-file PATH 0|1            a file or folder exists (1) or not (0)
//   expect-program PATH             the program under test runs the program file PATH (for one
//                                   that the shell started)
//   screenshot FILE                 saves the current window as the screen shows it, as a BMP
//   move-file FROM TO               move a file, as a user changes the medium in the drive
//   wait-exit [TIMEOUT]             wait for the program to end
//   expect-exit CODE|module         its 32-bit exit code; "module" is the value of its module
//                                   handle (its load address), read while it ran
//   sleep MS
// Working a control that is disabled or hidden fails, since the user could not do it either.
// In a wizard the controls are those of the page shown and the frame's own buttons (Back 12323,
// Next 12324, Finish 12325, Cancel 2).
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/Controls.h"
#include "tests/e2e/Screenshot.h"
#include "tests/e2e/Script.h"
#include "tests/e2e/TargetProcess.h"

namespace {

constexpr DWORD kDefaultTimeoutMs = 10000;
constexpr DWORD kPollMs = 50;
// How long a step waits for what posted keys do, or for the windows' order to settle.
constexpr DWORD kKeyWaitMs = 2000;

// Control `id` of `window`. A property sheet (the setup wizard) keeps the current page's
// controls in the page, a visible child dialog of the sheet, and its own buttons in itself.
HWND FindControl(HWND window, int id) {
  if (HWND control = GetDlgItem(window, id)) return control;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char className[16] = "";
    GetClassNameA(child, className, sizeof className);
    if (std::string(className) != "#32770" || !IsWindowVisible(child)) continue;
    if (HWND control = GetDlgItem(child, id)) return control;
  }
  return nullptr;
}

class Driver {
 public:
  // Runs the steps in order; the exit code described at the top.
  int Run(const std::vector<Step>& steps, bool verbose);

 private:
  using Words = std::vector<std::string>;
  struct StepKind {
    const char* name;
    size_t minArgs;
    size_t maxArgs;
    bool (Driver::*run)(const Words& args);
  };
  static const StepKind kSteps[];

  bool Start(const Words& args);
  bool WaitWindow(const Words& args);
  bool WaitClosed(const Words& args);
  bool Attach(const Words& args);
  bool Set(const Words& args);
  bool Click(const Words& args);
  bool Check(const Words& args);
  bool Select(const Words& args);
  bool Focus(const Words& args);
  bool Press(const Words& args);
  bool Type(const Words& args);
  bool ExpectFocus(const Words& args);
  bool ExpectText(const Words& args);
  bool WaitText(const Words& args);
  bool ExpectEnabled(const Words& args);
  bool ExpectVisible(const Words& args);
  bool ExpectChecked(const Words& args);
  bool ExpectSelected(const Words& args);
  bool ExpectOnTop(const Words& args);
  bool ExpectCentred(const Words& args);
  bool ExpectFile(const Words& args);
  bool ExpectProgram(const Words& args);
  bool ScreenshotStep(const Words& args);
  bool MoveFileStep(const Words& args);
  bool WaitExit(const Words& args);
  bool ExpectExit(const Words& args);
  bool SleepStep(const Words& args);

  // Helpers; each failure sets `seen_` (or `malformed_` for a bad argument).
  HWND FocusOfTarget();
  bool Number(const std::string& word, long long& value);
  bool Flag(const std::string& word, bool& value);
  DWORD Timeout(const Words& args, size_t index);
  HWND Control(const std::string& word);
  HWND WorkableControl(const std::string& word);
  bool Poll(DWORD timeoutMs, const std::function<bool()>& condition);

  TargetProcess target_;
  HWND window_ = nullptr;
  std::string seen_;
  bool malformed_ = false;
};

const Driver::StepKind Driver::kSteps[] = {
    {"start", 1, 99, &Driver::Start},
    {"wait-window", 1, 4, &Driver::WaitWindow},
    {"wait-closed", 0, 1, &Driver::WaitClosed},
    {"attach", 1, 2, &Driver::Attach},
    {"set", 2, 2, &Driver::Set},
    {"click", 1, 1, &Driver::Click},
    {"check", 2, 2, &Driver::Check},
    {"select", 2, 2, &Driver::Select},
    {"focus", 1, 1, &Driver::Focus},
    {"press", 1, 1, &Driver::Press},
    {"type", 2, 2, &Driver::Type},
    {"expect-focus", 1, 1, &Driver::ExpectFocus},
    {"expect-text", 2, 2, &Driver::ExpectText},
    {"wait-text", 2, 3, &Driver::WaitText},
    {"expect-enabled", 2, 2, &Driver::ExpectEnabled},
    {"expect-visible", 2, 2, &Driver::ExpectVisible},
    {"expect-checked", 2, 2, &Driver::ExpectChecked},
    {"expect-selected", 2, 2, &Driver::ExpectSelected},
    {"expect-on-top", 0, 0, &Driver::ExpectOnTop},
    {"expect-centred", 0, 0, &Driver::ExpectCentred},
    {"expect-file", 2, 2, &Driver::ExpectFile},
    {"expect-program", 1, 1, &Driver::ExpectProgram},
    {"screenshot", 1, 1, &Driver::ScreenshotStep},
    {"move-file", 2, 2, &Driver::MoveFileStep},
    {"wait-exit", 0, 1, &Driver::WaitExit},
    {"expect-exit", 1, 1, &Driver::ExpectExit},
    {"sleep", 1, 1, &Driver::SleepStep},
};

int Driver::Run(const std::vector<Step>& steps, bool verbose) {
  for (const Step& step : steps) {
    const StepKind* kind = nullptr;
    for (const StepKind& candidate : kSteps)
      if (step.words[0] == candidate.name) kind = &candidate;
    Words args(step.words.begin() + 1, step.words.end());
    if (kind == nullptr || args.size() < kind->minArgs || args.size() > kind->maxArgs) {
      std::printf("vlipdrive: line %d: malformed step: %s\n", step.line, StepText(step).c_str());
      return 2;
    }
    if (verbose) std::printf("vlipdrive: line %d: %s\n", step.line, StepText(step).c_str());
    seen_.clear();
    if ((this->*kind->run)(args)) continue;
    if (malformed_) {
      std::printf("vlipdrive: line %d: malformed step: %s: %s\n", step.line, StepText(step).c_str(),
                  seen_.c_str());
      return 2;
    }
    std::printf("vlipdrive: FAIL line %d: %s: %s\n", step.line, StepText(step).c_str(),
                seen_.c_str());
    if (target_.Running()) {
      std::printf("%s", DescribeWindows(target_.Id()).c_str());
      target_.Terminate();
      std::printf("  (the program was still running and has been ended)\n");
    }
    return 1;
  }
  if (target_.Running()) {
    if (verbose) std::printf("vlipdrive: the program still runs at the end; ending it\n");
    target_.Terminate();
  }
  return 0;
}

bool Driver::Number(const std::string& word, long long& value) {
  char* end = nullptr;
  value = std::strtoll(word.c_str(), &end, 0);
  if (word.empty() || *end != '\0') {
    seen_ = "not a number: " + Shown(word);
    malformed_ = true;
    return false;
  }
  return true;
}

bool Driver::Flag(const std::string& word, bool& value) {
  if (word != "0" && word != "1") {
    seen_ = "not 0 or 1: " + Shown(word);
    malformed_ = true;
    return false;
  }
  value = word == "1";
  return true;
}

DWORD Driver::Timeout(const Words& args, size_t index) {
  long long value = kDefaultTimeoutMs;
  if (index < args.size() && !Number(args[index], value)) return 0;
  return static_cast<DWORD>(value);
}

HWND Driver::Control(const std::string& word) {
  long long id = 0;
  if (!Number(word, id)) return nullptr;
  if (window_ == nullptr || !IsWindow(window_)) {
    seen_ = "no current window (wait-window first, or it has closed)";
    return nullptr;
  }
  HWND control = FindControl(window_, static_cast<int>(id));
  if (control == nullptr) seen_ = "the window has no control " + word;
  return control;
}

HWND Driver::WorkableControl(const std::string& word) {
  HWND control = Control(word);
  if (control == nullptr) return nullptr;
  if ((GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) == 0) {
    seen_ = "control " + word + " is hidden";
    return nullptr;
  }
  if (!IsWindowEnabled(control)) {
    seen_ = "control " + word + " is disabled";
    return nullptr;
  }
  return control;
}

bool Driver::Poll(DWORD timeoutMs, const std::function<bool()>& condition) {
  DWORD start = GetTickCount();
  while (true) {
    if (condition()) return true;
    if (malformed_ || GetTickCount() - start >= timeoutMs) return false;
    Sleep(kPollMs);
  }
}

bool Driver::Start(const Words& args) {
  window_ = nullptr;
  if (!target_.Start(args, seen_)) return false;
  DWORD ignored = 0;
  target_.ModuleValue(ignored);
  return true;
}

bool Driver::WaitWindow(const Words& args) {
  if (!target_.Started()) {
    seen_ = "no program started";
    return false;
  }
  DWORD timeout = Timeout(args, 1);
  long long control = 0;
  std::string text;
  if (args.size() == 3) {
    seen_ = "a control number needs its text";
    malformed_ = true;
    return false;
  }
  if (args.size() == 4) {
    if (!Number(args[2], control)) return false;
    text = args[3];
  }
  bool found = Poll(timeout, [&] {
    window_ = FindTopWindow(target_.Id(), args[0], static_cast<int>(control), text);
    return window_ != nullptr || !target_.Running();
  });
  if (found && window_ != nullptr) {
    DWORD ignored = 0;
    target_.ModuleValue(ignored);
    return true;
  }
  DWORD code = 0;
  if (target_.ExitCode(code))
    seen_ = "the program ended with exit code " + std::to_string(code) + " first";
  else if (!malformed_)
    seen_ = "no such window after " + std::to_string(timeout) + " ms";
  return false;
}

bool Driver::WaitClosed(const Words& args) {
  DWORD timeout = Timeout(args, 0);
  if (window_ == nullptr) {
    seen_ = "no current window";
    return false;
  }
  if (Poll(timeout, [&] { return !IsWindow(window_) || !IsWindowVisible(window_); })) {
    window_ = nullptr;
    return true;
  }
  if (!malformed_) seen_ = "still open after " + std::to_string(timeout) + " ms";
  return false;
}

bool Driver::Attach(const Words& args) {
  if (target_.Running()) {
    seen_ = "a started program is still running";
    return false;
  }
  DWORD timeout = Timeout(args, 1);
  if (!Poll(timeout, [&] { return (window_ = FindTopWindow(0, args[0], 0, "")) != nullptr; })) {
    if (!malformed_) seen_ = "no such window after " + std::to_string(timeout) + " ms";
    return false;
  }
  DWORD id = 0;
  GetWindowThreadProcessId(window_, &id);
  if (!target_.Adopt(id, seen_)) return false;
  DWORD ignored = 0;
  target_.ModuleValue(ignored);
  return true;
}

bool Driver::Set(const Words& args) {
  HWND control = WorkableControl(args[0]);
  if (control == nullptr) return false;
  if (SendTimed(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(args[1].c_str()))) return true;
  seen_ = "the program did not answer";
  return false;
}

bool Driver::Click(const Words& args) {
  HWND control = WorkableControl(args[0]);
  if (control == nullptr) return false;
  WPARAM command = MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED);
  if (PostMessageA(GetParent(control), WM_COMMAND, command, reinterpret_cast<LPARAM>(control)))
    return true;
  seen_ = "PostMessage failed";
  return false;
}

bool Driver::Check(const Words& args) {
  bool checked = false;
  if (!Flag(args[1], checked)) return false;
  HWND control = WorkableControl(args[0]);
  if (control == nullptr) return false;
  WPARAM command = MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED);
  if (SendTimed(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0) &&
      SendTimed(GetParent(control), WM_COMMAND, command, reinterpret_cast<LPARAM>(control)))
    return true;
  seen_ = "the program did not answer";
  return false;
}

bool Driver::Select(const Words& args) {
  long long index = 0;
  if (!Number(args[1], index)) return false;
  HWND control = WorkableControl(args[0]);
  if (control == nullptr) return false;
  LRESULT selected = CB_ERR;
  if (!SendTimed(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0, &selected)) {
    seen_ = "the program did not answer";
    return false;
  }
  if (selected != index) {
    seen_ = "the list has no item " + args[1];
    return false;
  }
  WPARAM command = MAKEWPARAM(GetDlgCtrlID(control), CBN_SELCHANGE);
  if (SendTimed(GetParent(control), WM_COMMAND, command, reinterpret_cast<LPARAM>(control)))
    return true;
  seen_ = "the program did not answer";
  return false;
}

bool Driver::Focus(const Words& args) {
  HWND control = WorkableControl(args[0]);
  if (control == nullptr) return false;
  if (SendTimed(GetParent(control), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE))
    return true;
  seen_ = "the program did not answer";
  return false;
}

// The control with the keyboard focus in the current window's thread, or nullptr.
HWND Driver::FocusOfTarget() {
  GUITHREADINFO thread = {};
  thread.cbSize = sizeof thread;
  if (window_ == nullptr || !GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &thread))
    return nullptr;
  return thread.hwndFocus;
}

bool Driver::Press(const Words& args) {
  HWND focus = FocusOfTarget();
  if (focus == nullptr) {
    seen_ = "no control has the focus";
    return false;
  }
  const std::string& key = args[0];
  bool posted = false;
  if (key.size() == 5 && key.compare(0, 4, "Alt+") == 0) {
    // Alt and a letter reach the dialog manager as WM_SYSCHAR, with the Alt bit set.
    const WPARAM letter = static_cast<WPARAM>(std::tolower(static_cast<unsigned char>(key[4])));
    posted = PostMessageA(focus, WM_SYSCHAR, letter, 1 << 29) != 0;
  } else {
    WPARAM virtualKey = 0;
    if (key == "Tab") virtualKey = VK_TAB;
    if (key == "Enter") virtualKey = VK_RETURN;
    if (key == "Escape") virtualKey = VK_ESCAPE;
    if (virtualKey == 0) {
      seen_ = "not a key: " + Shown(key);
      malformed_ = true;
      return false;
    }
    posted = PostMessageA(focus, WM_KEYDOWN, virtualKey, 1) != 0 &&
             PostMessageA(focus, WM_KEYUP, virtualKey, 1u | (3u << 30)) != 0;
  }
  if (posted) return true;
  seen_ = "PostMessage failed";
  return false;
}

bool Driver::Type(const Words& args) {
  HWND control = WorkableControl(args[0]);
  if (control == nullptr) return false;
  for (unsigned char character : args[1]) {
    if (!SendTimed(control, WM_CHAR, character, 1)) {
      seen_ = "the program did not answer";
      return false;
    }
  }
  return true;
}

bool Driver::ExpectFocus(const Words& args) {
  HWND control = Control(args[0]);
  if (control == nullptr) return false;
  HWND focus = nullptr;
  if (Poll(kKeyWaitMs, [&] { return (focus = FocusOfTarget()) == control; })) return true;
  seen_ = focus ? "the focus is on control " + std::to_string(GetDlgCtrlID(focus))
                : "no control has the focus";
  return false;
}

bool Driver::ExpectText(const Words& args) {
  HWND control = Control(args[0]);
  if (control == nullptr) return false;
  std::string text;
  if (!ReadText(control, text)) {
    seen_ = "the program did not answer";
    return false;
  }
  if (text == args[1]) return true;
  seen_ = "reads " + Shown(text);
  return false;
}

bool Driver::WaitText(const Words& args) {
  DWORD timeout = Timeout(args, 2);
  std::string text;
  bool found = Poll(timeout, [&] {
    seen_.clear();
    HWND control = Control(args[0]);
    return control != nullptr && ReadText(control, text) && text == args[1];
  });
  if (found) return true;
  if (!malformed_ && seen_.empty())
    seen_ = "reads " + Shown(text) + " after " + std::to_string(timeout) + " ms";
  return false;
}

bool Driver::ExpectEnabled(const Words& args) {
  bool wanted = false;
  if (!Flag(args[1], wanted)) return false;
  HWND control = Control(args[0]);
  if (control == nullptr) return false;
  if ((IsWindowEnabled(control) != 0) == wanted) return true;
  seen_ = wanted ? "disabled" : "enabled";
  return false;
}

bool Driver::ExpectVisible(const Words& args) {
  bool wanted = false;
  if (!Flag(args[1], wanted)) return false;
  HWND control = Control(args[0]);
  if (control == nullptr) return false;
  if (((GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0) == wanted) return true;
  seen_ = wanted ? "hidden" : "visible";
  return false;
}

bool Driver::ExpectChecked(const Words& args) {
  bool wanted = false;
  if (!Flag(args[1], wanted)) return false;
  HWND control = Control(args[0]);
  if (control == nullptr) return false;
  LRESULT state = 0;
  if (!SendTimed(control, BM_GETCHECK, 0, 0, &state)) {
    seen_ = "the program did not answer";
    return false;
  }
  if ((state == BST_CHECKED) == wanted) return true;
  seen_ = wanted ? "not checked" : "checked";
  return false;
}

bool Driver::ExpectSelected(const Words& args) {
  long long wanted = 0;
  if (!Number(args[1], wanted)) return false;
  HWND control = Control(args[0]);
  if (control == nullptr) return false;
  LRESULT selected = CB_ERR;
  if (!SendTimed(control, CB_GETCURSEL, 0, 0, &selected)) {
    seen_ = "the program did not answer";
    return false;
  }
  if (selected == wanted) return true;
  seen_ = "selection is " + std::to_string(selected);
  return false;
}

// How long expect-on-top waits for the z-order to settle: a few of the progress window's ticks.
constexpr DWORD kOnTopSettleMs = 1000;

bool Driver::ExpectOnTop(const Words&) {
  if (window_ == nullptr || !IsWindow(window_)) {
    seen_ = "no current window";
    return false;
  }
  // The order settles within a tick of the program's windows (a progress window places itself
  // below a notice at its next tick): wait a moment before believing another window is above.
  HWND top = nullptr;
  if (Poll(kOnTopSettleMs, [&] { return (top = TopmostWindowOf(target_.Id())) == window_; }))
    return true;
  char caption[256] = "";
  if (top != nullptr) GetWindowTextA(top, caption, sizeof caption);
  seen_ = "another window of the program lies above it: " + Shown(caption);
  return false;
}

bool Driver::ExpectCentred(const Words&) {
  if (window_ == nullptr || !IsWindow(window_)) {
    seen_ = "no current window";
    return false;
  }
  RECT frame;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!GetWindowRect(window_, &frame) ||
      !GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    seen_ = "its place or its screen cannot be read";
    return false;
  }
  const RECT& area = monitor.rcWork;
  // Twice the offsets of the window's middle from the area's middle.
  const long dx = (frame.left + frame.right) - (area.left + area.right);
  const long dy = (frame.top + frame.bottom) - (area.top + area.bottom);
  if (dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2) return true;
  seen_ = "it stands at " + std::to_string(frame.left) + "," + std::to_string(frame.top) + " to " +
          std::to_string(frame.right) + "," + std::to_string(frame.bottom) + " in a work area of " +
          std::to_string(area.left) + "," + std::to_string(area.top) + " to " +
          std::to_string(area.right) + "," + std::to_string(area.bottom);
  return false;
}

bool Driver::ExpectFile(const Words& args) {
  bool wanted = false;
  if (!Flag(args[1], wanted)) return false;
  bool exists = GetFileAttributesA(args[0].c_str()) != INVALID_FILE_ATTRIBUTES;
  if (exists == wanted) return true;
  seen_ = exists ? "it exists" : "it does not exist";
  return false;
}

bool Driver::ExpectProgram(const Words& args) {
  std::string path;
  if (!target_.ProgramPath(path)) {
    seen_ = target_.Started() ? "its program file cannot be read" : "no program started";
    return false;
  }
  if (lstrcmpiA(path.c_str(), args[0].c_str()) == 0) return true;
  seen_ = "it runs " + Shown(path);
  return false;
}

bool Driver::ScreenshotStep(const Words& args) {
  if (window_ == nullptr || !IsWindow(window_)) {
    seen_ = "no current window";
    return false;
  }
  // What the program had to draw is drawn once it has answered.
  if (!SendTimed(window_, WM_NULL, 0, 0)) {
    seen_ = "the program did not answer";
    return false;
  }
  return SaveWindowImage(window_, args[0], seen_);
}

bool Driver::MoveFileStep(const Words& args) {
  if (MoveFileA(args[0].c_str(), args[1].c_str())) return true;
  seen_ = "MoveFile failed, error " + std::to_string(GetLastError());
  return false;
}

bool Driver::WaitExit(const Words& args) {
  DWORD timeout = Timeout(args, 0);
  if (malformed_) return false;
  if (!target_.Started()) {
    seen_ = "no program started";
    return false;
  }
  DWORD ignored = 0;
  target_.ModuleValue(ignored);
  if (target_.WaitForExit(timeout)) return true;
  seen_ = "still running after " + std::to_string(timeout) + " ms";
  return false;
}

bool Driver::ExpectExit(const Words& args) {
  DWORD code = 0;
  if (!target_.ExitCode(code)) {
    seen_ = target_.Started() ? "the program still runs" : "no program started";
    return false;
  }
  long long wanted = 0;
  if (args[0] == "module") {
    DWORD module = 0;
    if (!target_.ModuleValue(module)) {
      seen_ = "the module handle was not read while the program ran";
      return false;
    }
    wanted = module;
  } else if (!Number(args[0], wanted)) {
    return false;
  }
  if (code == static_cast<DWORD>(wanted)) return true;
  seen_ = "exit code " + std::to_string(code) + " (want " + std::to_string(wanted) + ")";
  return false;
}

bool Driver::SleepStep(const Words& args) {
  long long milliseconds = 0;
  if (!Number(args[0], milliseconds)) return false;
  Sleep(static_cast<DWORD>(milliseconds));
  return true;
}

// Runs the script; the exit code described at the top.
int RunScript(const char* script, bool verbose) {
  std::vector<Step> steps;
  std::string error;
  if (!ReadScript(script, steps, error)) {
    std::printf("vlipdrive: %s\n", error.c_str());
    return 2;
  }
  Driver driver;
  return driver.Run(steps, verbose);
}

}  // namespace

int main(int argc, char** argv) {
  // Window places and screenshots in the screen's own pixels, at any DPI.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  bool verbose = false;
  const char* resultFile = nullptr;
  const char* script = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "-v")
      verbose = true;
    else if (word == "-o" && i + 1 < argc)
      resultFile = argv[++i];
    else
      script = argv[i];
  }
  if (script == nullptr) {
    std::printf("usage: vlipdrive [-v] [-o RESULT_FILE] SCRIPT\n");
    return 2;
  }
  int result = RunScript(script, verbose);
  std::fflush(stdout);
  if (resultFile != nullptr) {
    FILE* file = std::fopen(resultFile, "w");
    if (file == nullptr || std::fprintf(file, "%d\n", result) < 0 || std::fclose(file) != 0) {
      std::printf("vlipdrive: cannot write %s\n", resultFile);
      return 2;
    }
  }
  return result;
}
