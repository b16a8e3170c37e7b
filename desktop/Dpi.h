// The DPI that Vlip.exe's windows are shown at. The program is aware of each monitor's DPI (its
// manifest says so), so it sizes what it makes itself, fonts and icons, for the window's DPI.
#pragma once

#include <windows.h>

// The DPI of the monitor that `window` is shown on (96 at 100% scaling).
UINT DpiOfWindow(HWND window);

// `value`, given for 96 DPI, at `dpi`.
int ScaleForDpi(int value, UINT dpi);
