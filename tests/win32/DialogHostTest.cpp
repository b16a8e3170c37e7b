// The dialog host and the Win32 view over Vlip's real templates: what the window logic relies
// on (notification before a field write returns, missing controls skipped, lists, checks,
// tooltips, timers, the close command, dropped names, where the focus starts, the message
// window owned by its dialog).
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "desktop/DialogHost.h"
#include "desktop/MessageWindowHost.h"
#include "desktop/Win32View.h"
#include "resources/resource.h"
#include "ui/MessageRequest.h"

namespace {

// A window logic whose handlers run the test's own code and record the commands.
class ScriptedLogic : public WindowLogic {
 public:
  std::function<void(View&)> init;
  std::function<void(View&)> tick;
  std::function<void(View&, int)> command;
  std::function<void(View&, const std::string&)> drop;
  std::vector<int> commands;
  std::vector<std::pair<int, ControlEvent>> events;  // every notification with its kind

  void OnInit(View& view) override {
    if (init) init(view);
  }
  void OnControl(View& view, int control, ControlEvent event) override {
    events.emplace_back(control, event);
    WindowLogic::OnControl(view, control, event);
  }
  void OnCommand(View& view, int control) override {
    commands.push_back(control);
    if (command) command(view, control);
  }
  void OnTimer(View& view) override {
    if (tick) tick(view);
  }
  void OnDrop(View& view, const std::string& name) override {
    if (drop) drop(view, name);
  }
  size_t CommandsOf(int control) const {
    return static_cast<size_t>(std::count(commands.begin(), commands.end(), control));
  }
};

constexpr int kGiveUp = -2;

// Runs `templateId` with `logic`; a dialog that the test forgets to end is ended after 5 s.
INT_PTR RunScripted(int templateId, ScriptedLogic& logic, HWND owner = nullptr) {
  auto init = logic.init;
  logic.init = [init](View& view) {
    SetTimer(WindowOf(view), 99, 5000,
             [](HWND dialog, UINT, UINT_PTR, DWORD) { EndDialog(dialog, kGiveUp); });
    if (init) init(view);
  };
  return RunDialog(templateId, owner, logic, RunMessageWindow);
}

TEST(DialogHostTest, WritingAnEditFieldNotifiesBeforeTheWriteReturnsButACaptionDoesNot) {
  ScriptedLogic logic;
  logic.init = [&](View& view) {
    size_t before = logic.CommandsOf(IDC_PATH_FIELD);
    view.SetFieldText(IDC_PATH_FIELD, "C:\\in\\report.doc");
    EXPECT_GT(logic.CommandsOf(IDC_PATH_FIELD), before);
    EXPECT_EQ(view.FieldText(IDC_PATH_FIELD), "C:\\in\\report.doc");
    view.SetFieldText(IDC_START, "Go Vlip!");
    EXPECT_EQ(logic.CommandsOf(IDC_START), 0u);
    EXPECT_EQ(view.FieldText(IDC_START), "Go Vlip!");
    view.EndWindow(5);
  };
  EXPECT_EQ(RunScripted(IDD_MAIN, logic), 5);
}

// What an edit field's notifications say reaches the logic: a change of its text (EN_CHANGE, not
// EN_UPDATE before it), and the focus coming in and going out; a click is none of these.
TEST(DialogHostTest, AnEditFieldTellsItsChangesAndFocusMovesApart) {
  ScriptedLogic logic;
  auto count = [&](int control, ControlEvent event) {
    return std::count(logic.events.begin(), logic.events.end(), std::make_pair(control, event));
  };
  logic.init = [&](View& view) {
    view.StartTimer(50);
    logic.events.clear();
    view.SetFieldText(IDC_PATH_FIELD, "C:\\in\\report.doc");
    EXPECT_EQ(count(IDC_PATH_FIELD, ControlEvent::TextChanged), 1);
  };
  int ticks = 0;
  logic.tick = [&](View& view) {
    if (++ticks == 1) {
      view.MoveFocus(IDC_PATH_FIELD);
      view.MoveFocus(IDC_FILE_CHOOSE);
      return;
    }
    EXPECT_EQ(count(IDC_PATH_FIELD, ControlEvent::FocusGained), 1);
    EXPECT_EQ(count(IDC_PATH_FIELD, ControlEvent::FocusLost), 1);
    EXPECT_EQ(count(IDC_PATH_FIELD, ControlEvent::TextChanged), 1);
    for (const auto& seen : logic.events) {
      if (seen.first != IDC_PATH_FIELD) {
        EXPECT_EQ(seen.second, ControlEvent::Other) << seen.first;
      }
    }
    view.EndWindow(1);
  };
  EXPECT_EQ(RunScripted(IDD_MAIN, logic), 1);
}

TEST(DialogHostTest, ControlsThatTheTemplateLacksAreSkippedAndReadEmpty) {
  ScriptedLogic logic;
  logic.init = [&](View& view) {
    view.SetFieldText(IDC_PATH_FIELD, "nowhere");
    EXPECT_EQ(view.FieldText(IDC_PATH_FIELD), "");
    view.SetChecked(IDC_ENCRYPT + 5000, true);
    EXPECT_FALSE(view.IsChecked(IDC_ENCRYPT + 5000));
    view.InsertItem(IDC_PRESET_LIST, 0, "EMail");
    EXPECT_EQ(view.Selection(IDC_PRESET_LIST), -1);
    view.Enable(IDC_CHECK, true);
    view.Show(IDC_CHECK, true);
    view.SetTooltip(IDC_CHECK, "tip");
    view.SetButtonIcon(IDC_INFO, IDI_HOURGLASS);
    view.SetBarPosition(IDC_MSG_PROGRESS + 5000, 50);
    view.EndWindow(1);
  };
  EXPECT_EQ(RunScripted(IDD_MESSAGE, logic), 1);
  EXPECT_EQ(logic.CommandsOf(IDC_PATH_FIELD), 0u);
}

TEST(DialogHostTest, ListsChecksAndStatesReachTheControls) {
  ScriptedLogic logic;
  logic.init = [&](View& view) {
    HWND dialog = WindowOf(view);
    view.InsertItem(IDC_METHOD_LIST, 0, "Vlip");
    view.InsertItem(IDC_METHOD_LIST, 1, "BAT file");
    view.SetSelection(IDC_METHOD_LIST, 1);
    EXPECT_EQ(view.Selection(IDC_METHOD_LIST), 1);
    EXPECT_EQ(view.FieldText(IDC_METHOD_LIST), "BAT file");
    view.SetSelection(IDC_METHOD_LIST, -1);
    EXPECT_EQ(view.Selection(IDC_METHOD_LIST), -1);
    view.SetChecked(IDC_SHOW_WIZARD, true);
    EXPECT_TRUE(view.IsChecked(IDC_SHOW_WIZARD));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SHOW_WIZARD), BST_CHECKED);
    view.Enable(IDC_CHECK, true);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_CHECK)));
    view.Enable(IDC_CHECK, false);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_CHECK)));
    view.Show(IDC_FILE_CHOOSE, false);
    EXPECT_FALSE(GetWindowLongA(GetDlgItem(dialog, IDC_FILE_CHOOSE), GWL_STYLE) & WS_VISIBLE);
    view.EndWindow(1);
  };
  EXPECT_EQ(RunScripted(IDD_MAIN, logic), 1);
}

struct TooltipSearch {
  HWND owner;
  HWND found;
};

HWND TooltipOf(HWND dialog) {
  TooltipSearch search = {dialog, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM lParam) -> BOOL {
        auto* search = reinterpret_cast<TooltipSearch*>(lParam);
        char className[64] = "";
        GetClassNameA(window, className, sizeof className);
        if (lstrcmpiA(className, TOOLTIPS_CLASSA) == 0 &&
            GetWindow(window, GW_OWNER) == search->owner) {
          search->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string TipText(HWND tooltip, HWND dialog, int control) {
  char text[256] = "";
  TTTOOLINFOA tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, control));
  tool.lpszText = text;
  SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
  return text;
}

// One tooltip window per dialog; a second tip for a control replaces the first.
TEST(DialogHostTest, ASecondTooltipForAControlReplacesTheFirst) {
  ScriptedLogic logic;
  logic.init = [&](View& view) {
    HWND dialog = WindowOf(view);
    view.SetTooltip(IDC_START, "Start Vlipping");
    view.SetTooltip(IDC_CANCEL, "Abandon Job and Quit");
    view.SetTooltip(IDC_START, "Start UnVlipping");
    HWND tooltip = TooltipOf(dialog);
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(GetWindowLongA(tooltip, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 2);
    EXPECT_EQ(TipText(tooltip, dialog, IDC_START), "Start UnVlipping");
    EXPECT_EQ(TipText(tooltip, dialog, IDC_CANCEL), "Abandon Job and Quit");
    view.EndWindow(1);
  };
  EXPECT_EQ(RunScripted(IDD_MAIN, logic), 1);
}

// A tip on the screen when the window hides (the main window at Start) goes with it, and comes
// no more.
TEST(DialogHostTest, HidingTheWindowHidesItsTooltip) {
  ScriptedLogic logic;
  logic.init = [&](View& view) {
    view.SetTooltip(IDC_OUTPUT_FIELD, "Where the set goes");
    HWND tooltip = TooltipOf(WindowOf(view));
    ASSERT_NE(tooltip, nullptr);
    ShowWindow(tooltip, SW_SHOWNA);  // as the mouse resting on the field shows it
    ASSERT_TRUE(IsWindowVisible(tooltip));
    view.HideWindow();
    EXPECT_FALSE(IsWindowVisible(tooltip));
    TTTOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    EXPECT_FALSE(SendMessageA(tooltip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    view.EndWindow(1);
  };
  EXPECT_EQ(RunScripted(IDD_MAIN, logic), 1);
}

TEST(DialogHostTest, TimersTickUntilStopped) {
  ScriptedLogic logic;
  int ticks = 0;
  logic.init = [&](View& view) { view.StartTimer(20); };
  logic.tick = [&](View& view) {
    if (++ticks == 3) {
      view.StopTimer();
      view.EndWindow(3);
    }
  };
  EXPECT_EQ(RunScripted(IDD_MESSAGE, logic), 3);
  EXPECT_EQ(ticks, 3);
}

TEST(DialogHostTest, TheCloseCommandIsCommandTwo) {
  ScriptedLogic logic;
  logic.init = [&](View& view) { PostMessageA(WindowOf(view), WM_CLOSE, 0, 0); };
  logic.command = [&](View& view, int control) {
    if (control == IDCANCEL) view.EndWindow(22);
  };
  EXPECT_EQ(RunScripted(IDD_MESSAGE, logic), 22);
}

// A drop handle as the shell makes one: DROPFILES, then the names, each ended by a NUL, and a
// final NUL.
HDROP MakeDrop(const std::vector<std::string>& names) {
  size_t size = sizeof(DROPFILES) + 1;
  for (const std::string& name : names) size += name.size() + 1;
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = FALSE;
  char* text = reinterpret_cast<char*>(drop + 1);
  for (const std::string& name : names) {
    std::memcpy(text, name.c_str(), name.size() + 1);
    text += name.size() + 1;
  }
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// The window's logic decides what is too long, so the host hands over the first name whole.
TEST(DialogHostTest, ADropGivesTheWholeFirstName) {
  const std::string longName = "C:\\" + std::string(300, 'x') + ".bin";
  ScriptedLogic logic;
  std::vector<std::string> dropped;
  logic.init = [&](View& view) {
    PostMessageA(WindowOf(view), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({longName, "C:\\second.bin"})), 0);
  };
  logic.drop = [&](View& view, const std::string& name) {
    dropped.push_back(name);
    view.EndWindow(1);
  };
  EXPECT_EQ(RunScripted(IDD_MAIN, logic), 1);
  EXPECT_EQ(dropped, std::vector<std::string>({longName}));
}

// No field of the main window starts with the focus, whose notification would run the field's
// handler as if the user had gone into it. The focus starts on Start while Start is enabled,
// else on the first tab stop, which the template makes "Choose...".
TEST(DialogHostTest, TheFocusStartsOnTheDefaultButtonOrTheFirstTabStopNeverInTheField) {
  for (bool startEnabled : {true, false}) {
    ScriptedLogic logic;
    logic.init = [&](View& view) {
      view.Enable(IDC_START, startEnabled);
      view.StartTimer(50);
    };
    int focused = 0;
    int ticks = 0;
    logic.tick = [&](View& view) {
      // The activation that gives the dialog its focus may come a little after the showing.
      focused = GetDlgCtrlID(GetFocus());
      if (focused != 0 || ++ticks == 40) view.EndWindow(1);
    };
    ASSERT_EQ(RunScripted(IDD_MAIN, logic), 1);
    EXPECT_EQ(focused, startEnabled ? IDC_START : IDC_FILE_CHOOSE) << startEnabled;
    EXPECT_EQ(logic.CommandsOf(IDC_PATH_FIELD), 0u) << startEnabled;
  }
}

struct MessageWindowSeen {
  HWND owner = nullptr;
  bool topmost = false;
  std::string line2;
};
MessageWindowSeen seen;

// Answers the message window of this thread with command 1, after noting what it looks like.
void CALLBACK AnswerMessageWindow(HWND, UINT, UINT_PTR timer, DWORD) {
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM) -> BOOL {
        char caption[64] = "";
        GetWindowTextA(window, caption, sizeof caption);
        if (!IsWindowVisible(window) || std::string(caption) != "Vlip 1.3") return TRUE;
        seen.owner = GetWindow(window, GW_OWNER);
        seen.topmost = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        char line[128] = "";
        GetDlgItemTextA(window, IDC_MSG_LINE2, line, sizeof line);
        seen.line2 = line;
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_MSG_BUTTON1, BN_CLICKED), 0);
        return FALSE;
      },
      0);
  KillTimer(nullptr, timer);
}

TEST(DialogHostTest, ShowMessageOpensATopmostMessageWindowOwnedByTheDialog) {
  ResetMessageRequest();
  seen = MessageWindowSeen();
  ScriptedLogic logic;
  HWND dialog = nullptr;
  logic.init = [&](View& view) {
    dialog = WindowOf(view);
    messageRequest.messageLine2 = "Cannot find first file!";
    SetTimer(nullptr, 0, 300, AnswerMessageWindow);
    view.ShowMessage();  // returns when the message window closes
    view.EndWindow(static_cast<int>(messageRequest.messageResult.load()));
  };
  EXPECT_EQ(RunScripted(IDD_MAIN, logic), 1);
  EXPECT_EQ(seen.owner, dialog);
  EXPECT_TRUE(seen.topmost);
  EXPECT_EQ(seen.line2, "Cannot find first file!");
}

// The width of an icon's image in pixels; 0 for no icon.
int IconWidth(HICON icon) {
  ICONINFO info = {};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap = {};
  GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

// The sizes of the icons a dialog shows: its own (large and small), its icon statics and the
// Info button's.
struct IconSizes {
  int big, small, program, hourglass, info;
  bool operator==(const IconSizes& o) const {
    return big == o.big && small == o.small && program == o.program && hourglass == o.hourglass &&
           info == o.info;
  }
};

std::ostream& operator<<(std::ostream& out, const IconSizes& s) {
  return out << "window " << s.big << "/" << s.small << ", statics " << s.program << "/"
             << s.hourglass << ", button " << s.info;
}

IconSizes IconSizesOf(HWND dialog) {
  auto icon = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return window
               ? IconWidth(reinterpret_cast<HICON>(SendMessageA(window, message, wParam, lParam)))
               : 0;
  };
  return {icon(dialog, WM_GETICON, ICON_BIG, 0), icon(dialog, WM_GETICON, ICON_SMALL, 0),
          icon(GetDlgItem(dialog, IDI_PROGRAM), STM_GETICON, 0, 0),
          icon(GetDlgItem(dialog, IDI_HOURGLASS), STM_GETICON, 0, 0),
          icon(GetDlgItem(dialog, IDC_INFO), BM_GETIMAGE, IMAGE_ICON, 0)};
}

// What the windows of `templateId` show at `dpi`: large icons in their statics and buttons.
IconSizes ExpectedAt(UINT dpi, bool hourglass, bool info) {
  const int big = GetSystemMetricsForDpi(SM_CXICON, dpi);
  return {big, GetSystemMetricsForDpi(SM_CXSMICON, dpi), big, hourglass ? big : 0, info ? big : 0};
}

// Every icon is loaded at the size for the window's DPI (not the system's, not stretched from
// another size) and again after the window moves to a monitor of another DPI. The icon statics
// keep clear of the other controls.
TEST(DpiTest, IconsTakeTheSizeForTheWindowsDpiAndFollowADpiChange) {
  struct Case {
    int templateId;
    bool hourglass, info;
  };
  for (const Case& c : {Case{IDD_MAIN, false, true}, Case{IDD_MESSAGE, true, false}}) {
    SCOPED_TRACE(c.templateId);
    const UINT otherDpi = 120;    // 125%: none of the DPIs that run.sh runs the tests at
    const int kReadIcons = 9999;  // a command of no control
    ScriptedLogic logic;
    IconSizes opened = {}, changed = {};
    UINT dpi = 0;
    logic.init = [&](View& view) {
      HWND dialog = WindowOf(view);
      dpi = GetDpiForWindow(dialog);
      if (c.info) view.SetButtonIcon(IDC_INFO, IDI_HOURGLASS);
      opened = IconSizesOf(dialog);
      for (int icon : {IDI_PROGRAM, IDI_HOURGLASS}) {
        HWND shown = GetDlgItem(dialog, icon);
        if (!shown) continue;
        RECT place, other, overlap;
        GetWindowRect(shown, &place);
        for (HWND child = GetWindow(dialog, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
          GetWindowRect(child, &other);
          if (child != shown && (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) &&
              IntersectRect(&overlap, &place, &other)) {
            ADD_FAILURE() << "icon " << icon << " overlaps control " << GetDlgCtrlID(child);
          }
        }
      }
      RECT frame;
      GetWindowRect(dialog, &frame);
      SendMessageA(dialog, WM_DPICHANGED, MAKEWPARAM(otherDpi, otherDpi),
                   reinterpret_cast<LPARAM>(&frame));
      // Read once the dialog has handled what the change posted.
      PostMessageA(dialog, WM_COMMAND, kReadIcons, 0);
    };
    logic.command = [&](View& view, int control) {
      if (control != kReadIcons) return;
      changed = IconSizesOf(WindowOf(view));
      view.EndWindow(7);
    };
    ASSERT_EQ(RunScripted(c.templateId, logic), 7);
    EXPECT_EQ(opened, ExpectedAt(dpi, c.hourglass, c.info)) << "at " << dpi << " DPI";
    EXPECT_EQ(changed, ExpectedAt(otherDpi, c.hourglass, c.info));
  }
}

}  // namespace
