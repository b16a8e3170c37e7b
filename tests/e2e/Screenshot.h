// A window as the screen shows it, saved as a picture: the driver's screenshots, which show how
// the windows look at each DPI.
#pragma once

#include <windows.h>

#include <string>

// Copies the screen's pixels under `window` (its frame included, and whatever covers it) into a
// 24-bit BMP file at `path`. False with `error` set when the copy or the file fails.
bool SaveWindowImage(HWND window, const std::string& path, std::string& error);
