// The main window's template and the keyboard: every mnemonic is the only one of its letter,
// and each reaches its control (a button's or a check box's presses it, a label's or a group
// box's moves the focus to the field after it), as the dialog manager handles Alt and a letter.
// The Info button, which shows an icon, keeps a text as its name.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "resources/resource.h"

namespace {

std::vector<int> clicked;  // the buttons whose BN_CLICKED reached the dialog

INT_PTR CALLBACK RecordingDialog(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    clicked.push_back(LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

std::string TextOf(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// The letter after the first single "&" of `text`, lower case; 0 for none.
char MnemonicOf(const std::string& text) {
  for (size_t at = 0; at + 1 < text.size(); ++at) {
    if (text[at] != '&') continue;
    if (text[at + 1] != '&') return static_cast<char>(std::tolower(text[at + 1]));
    ++at;
  }
  return 0;
}

struct MnemonicCase {
  char letter;
  int control;   // the control that the letter reaches
  bool presses;  // a button pressed; otherwise the focus moves there
};

const MnemonicCase kMainWindowMnemonics[] = {
    {'c', IDC_FILE_CHOOSE, true},   {'f', IDC_PATH_FIELD, false},
    {'k', IDC_CHECK, true},         {'u', IDC_USE_DESCRIPTION, true},
    {'m', IDC_PRESET_LIST, false},  {'s', IDC_METHOD_LIST, false},
    {'n', IDC_COUNT_FIELD, false},  {'z', IDC_SIZE_FIELD, false},
    {'e', IDC_ENCRYPT, true},       {'d', IDC_DESTINATION_LIST, false},
    {'o', IDC_FOLDER_CHOOSE, true}, {'i', IDC_INFO, true},
    {'w', IDC_SHOW_WIZARD, true},   {'h', IDC_HELP_BUTTON, true},
};

TEST(MainWindowKeyboardTest, EveryMnemonicReachesItsControl) {
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                                   RecordingDialog, 0);
  ASSERT_NE(dialog, nullptr);
  // The template starts most controls disabled; the dialog manager passes those over.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    EnableWindow(child, TRUE);
  ShowWindow(dialog, SW_SHOW);
  for (const MnemonicCase& c : kMainWindowMnemonics) {
    SCOPED_TRACE(std::string("Alt+") + c.letter);
    clicked.clear();
    SetFocus(GetDlgItem(dialog, IDC_START));
    MSG key = {GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(c.letter), 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dialog, &key));
    if (c.presses) {
      EXPECT_EQ(clicked, std::vector<int>{c.control});
    } else {
      EXPECT_TRUE(clicked.empty());
      EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.control);
    }
  }
  DestroyWindow(dialog);
}

TEST(MainWindowKeyboardTest, NoTwoMnemonicsAlikeAndTheInfoButtonHasAName) {
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                                   RecordingDialog, 0);
  ASSERT_NE(dialog, nullptr);
  std::map<char, std::string> seen;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const std::string text = TextOf(child);
    const char letter = MnemonicOf(text);
    if (letter == 0) continue;
    EXPECT_EQ(seen.count(letter), 0u) << "\"" << text << "\" and \"" << seen[letter] << "\"";
    seen[letter] = text;
  }
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_INFO)), "&Info");
  DestroyWindow(dialog);
}

}  // namespace
