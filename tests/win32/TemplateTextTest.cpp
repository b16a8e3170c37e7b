// The texts of every window and wizard page fit their controls and the controls fit the window,
// in the font the window is drawn with here, at the DPI that this run has (run.sh runs these
// tests at 96, 144 and 192 DPI, where the font's widths do not grow exactly with the dialog
// units): a label too narrow for its words loses the last ones ("split", "it!"), and a control
// past the window's edge is cut there.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "resources/resource.h"

namespace {

INT_PTR CALLBACK QuietPage(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// The room a check box or option button leaves its text: the box and the gap after it.
int ButtonBoxWidth() {
  return GetSystemMetrics(SM_CXMENUCHECK) + 4;
}

// What does not fit in `control`, or "" when its text fits. Edit fields and lists hold the
// user's texts and are left out.
std::string Misfit(HWND control) {
  char className[32] = "";
  GetClassNameA(control, className, sizeof className);
  const std::string kind = className;
  if (kind != "Static" && kind != "Button") return "";
  char text[512] = "";
  GetWindowTextA(control, text, sizeof text);
  if (text[0] == '\0') return "";

  RECT client;
  GetClientRect(control, &client);
  const LONG style = GetWindowLongA(control, GWL_STYLE);
  int width = client.right;
  bool wraps = false;
  // A mnemonic's "&" is drawn as the underline of its letter, taking no room of its own.
  bool prefix = true;
  if (kind == "Static") {
    const LONG type = style & SS_TYPEMASK;
    if (type == SS_ICON || type == SS_BITMAP) return "";
    wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
    prefix = (style & SS_NOPREFIX) == 0;
  } else {
    // An icon button draws its icon in place of its text.
    if (style & BS_ICON) return "";
    const LONG type = style & BS_TYPEMASK;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
        type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE) {
      width -= ButtonBoxWidth();
    }
    wraps = (style & BS_MULTILINE) != 0;
  }

  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
  RECT needed = {0, 0, width, 0};
  DrawTextA(dc, text, -1, &needed,
            DT_CALCRECT | (prefix ? 0 : DT_NOPREFIX) | DT_EXPANDTABS |
                (wraps ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  if (needed.right > width || needed.bottom > client.bottom) {
    return "\"" + std::string(text) + "\" needs " + std::to_string(needed.right) + " by " +
           std::to_string(needed.bottom) + " pixels, has " + std::to_string(width) + " by " +
           std::to_string(client.bottom);
  }
  return "";
}

class DpiTemplateTextTest : public ::testing::TestWithParam<int> {};

TEST_P(DpiTemplateTextTest, EveryTextFitsItsControlAndTheWindow) {
  // A page is a child dialog; a plain window stands in for the wizard's frame. The program's
  // windows are dialogs of their own.
  HWND frame = CreateWindowExA(0, "STATIC", "frame", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(frame, nullptr);
  const bool isPage = GetParam() != IDD_MAIN && GetParam() != IDD_MESSAGE;
  HWND window = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(GetParam()),
                                   isPage ? frame : nullptr, QuietPage, 0);
  ASSERT_NE(window, nullptr);
  RECT area;
  GetClientRect(window, &area);

  std::vector<std::string> misfits;
  for (HWND control = GetWindow(window, GW_CHILD); control;
       control = GetWindow(control, GW_HWNDNEXT)) {
    char text[512] = "";
    GetWindowTextA(control, text, sizeof text);
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    if (place.left < 0 || place.top < 0 || place.right > area.right || place.bottom > area.bottom) {
      misfits.push_back("\"" + std::string(text) + "\" reaches past the window");
    }
    const std::string misfit = Misfit(control);
    if (!misfit.empty()) misfits.push_back(misfit);
  }
  DestroyWindow(window);
  DestroyWindow(frame);
  EXPECT_EQ(misfits, std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Templates, DpiTemplateTextTest,
                         ::testing::Values(IDD_MESSAGE, IDD_MAIN, IDD_WIZARD_FILE,
                                           IDD_WIZARD_METHOD, IDD_WIZARD_DESTINATION,
                                           IDD_WIZARD_OPTIONS),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
