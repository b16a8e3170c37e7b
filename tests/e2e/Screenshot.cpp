/*
 * Copies the screen area under a window into a memory bitmap, reads that back as 24-bit rows and
 * writes them to a file behind the two BMP headers. The GDI objects are released before the copy's
 * result is judged, so success and failure share one release. The file is opened only once the
 * pixels are in hand, so a failed copy leaves an existing file alone.
 */
#include "tests/e2e/Screenshot.h"

#include <cstdio>
#include <vector>

bool SaveWindowImage(HWND window, const std::string& path, std::string& error) {
  RECT frame;
  if (!GetWindowRect(window, &frame)) {
    error = "the window's place cannot be read";
    return false;
  }
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0) {
    error = "the window has no size";
    return false;
  }

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool copied =
      BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY) != 0;
  // GetDIBits needs a bitmap that is not selected into a device context, so the old one goes back
  // first.
  SelectObject(memory, old);

  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // bottom-up rows, as a BMP file keeps them
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 + 3 = 18, masked down to 16.
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<unsigned char> pixels(rowBytes * height);
  const bool read =
      copied && GetDIBits(memory, bitmap, 0, height, pixels.data(),
                          reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS) == height;
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!read) {
    error = "the screen's pixels cannot be copied";
    return false;
  }

  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
  FILE* out = std::fopen(path.c_str(), "wb");
  bool written = out != nullptr && std::fwrite(&file, sizeof file, 1, out) == 1 &&
                 std::fwrite(&header, sizeof header, 1, out) == 1 &&
                 std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
  // fclose writes out what is still buffered, so a write error may show only here.
  if (out != nullptr && std::fclose(out) != 0) written = false;
  if (!written) error = "cannot write " + path;
  return written;
}
