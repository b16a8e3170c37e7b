// The wizard's host: the greeting's own font, which the program makes itself, is as large for
// the page's DPI as the page's font is (run.sh runs this at 96, 144 and 192 DPI).
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include "desktop/WizardHost.h"
#include "resources/resource.h"
#include "tests/support/MemoryView.h"
#include "ui/JobState.h"

namespace {

int greetingHeight = 0;
UINT pageDpi = 0;

// Reads the first page's greeting font once the sheet is up, then cancels the wizard.
void CALLBACK ReadGreetingAndCancel(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  HWND sheet = GetActiveWindow();
  HWND page = sheet ? PropSheet_GetCurrentPageHwnd(sheet) : nullptr;
  HWND greeting = page ? GetDlgItem(page, IDC_WIZ_GREETING) : nullptr;
  if (greeting) {
    LOGFONTA font = {};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(greeting, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    greetingHeight = font.lfHeight;
    pageDpi = GetDpiForWindow(page);
  }
  if (sheet) PropSheet_PressButton(sheet, PSBTN_CANCEL);
}

TEST(DpiTest, TheGreetingFontIsScaledToThePagesDpi) {
  ResetJobState();
  MemoryView mainWindow;
  SetTimer(nullptr, 0, 500, ReadGreetingAndCancel);
  RunSetupWizard(mainWindow);
  ASSERT_NE(pageDpi, 0u) << "the wizard's first page was not found";
  // 30 logical units at 96 DPI.
  EXPECT_EQ(greetingHeight, MulDiv(30, static_cast<int>(pageDpi), 96)) << "at " << pageDpi;
}

}  // namespace
