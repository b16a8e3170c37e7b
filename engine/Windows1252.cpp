#include "engine/Windows1252.h"

#include <cstdint>

#include "engine/Utf8.h"

namespace {

// The code points of 0x80 to 0x9F, where Windows-1252 differs from Latin-1.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

void AppendUtf8(uint32_t codePoint, std::string* out) {
  if (codePoint < 0x80) {
    out->push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

// The code point of the character at `*at` in a text known to be UTF-8; moves `*at` past it.
uint32_t NextCodePoint(const std::string& text, size_t* at) {
  const auto lead = static_cast<unsigned char>(text[*at]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  uint32_t codePoint = length == 1 ? lead : lead & (0xFFu >> (length + 1));
  for (size_t i = 1; i < length; ++i)
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[*at + i]) & 0x3F);
  *at += length;
  return codePoint;
}

// The Windows-1252 byte whose character is `codePoint`, or -1 when there is none.
int ByteOfCodePoint(uint32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return codePoint;
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == codePoint) return 0x80 + i;
  return -1;
}

}  // namespace

std::string Utf8OfWindows1252(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Outside 0x80 to 0x9F a byte's code point is its value, as in Latin-1.
    AppendUtf8(byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte, &out);
  }
  return out;
}

bool Windows1252OfUtf8(const std::string& text, std::string* out) {
  if (!IsUtf8(text)) return false;
  std::string bytes;
  for (size_t at = 0; at < text.size();) {
    const uint32_t codePoint = NextCodePoint(text, &at);
    const int byte = ByteOfCodePoint(codePoint);
    if (byte < 0) return false;
    bytes.push_back(static_cast<char>(byte));
  }
  *out = bytes;
  return true;
}

std::string Utf8OfStoredText(const std::string& text) {
  return IsUtf8(text) ? text : Utf8OfWindows1252(text);
}
