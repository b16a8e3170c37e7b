/*
 * Finds a window's DPI and scales 96-DPI sizes to it.
 */
#include "desktop/Dpi.h"

UINT DpiOfWindow(HWND window) {
  const UINT dpi = GetDpiForWindow(window);
  // An invalid window yields 0, which would scale every size to nothing.
  return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

int ScaleForDpi(int value, UINT dpi) {
  return MulDiv(value, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}
