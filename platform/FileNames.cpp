#include "platform/FileNames.h"

#include <cstring>

namespace platform {

namespace {

constexpr char kNotAllowed[] = "\\/:*?\"<>|";

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

bool SameLetters(const std::string& text, const char* name) {
  if (text.size() != std::strlen(name)) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Upper(text[i]) != name[i]) return false;
  }
  return true;
}

// COM and LPT ports take a digit 1 to 9, or a superscript 1, 2 or 3 (in UTF-8).
bool IsPortNumber(const std::string& text) {
  if (text.size() == 1) return text[0] >= '1' && text[0] <= '9';
  return text == "\xC2\xB9" || text == "\xC2\xB2" || text == "\xC2\xB3";
}

// Windows takes the part before the first dot, less trailing spaces, for the device name.
bool IsDeviceName(const std::string& name) {
  if (SameLetters(name, "CONIN$") || SameLetters(name, "CONOUT$")) return true;
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
    if (SameLetters(stem, device)) return true;
  }
  if (stem.size() < 4) return false;
  const std::string port = stem.substr(0, 3);
  return (SameLetters(port, "COM") || SameLetters(port, "LPT")) && IsPortNumber(stem.substr(3));
}

// The UTF-16 units of the UTF-8 text `name`: one for each character, two for one beyond the
// basic plane (a four-byte sequence).
size_t Utf16Units(const std::string& name) {
  size_t units = 0;
  for (char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

const char* WindowsNameProblem(const std::string& name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr(kNotAllowed, c)) {
      return "it holds a character that Windows does not allow in a file name";
    }
  }
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
    return "it ends in a dot or a space, which Windows drops";
  }
  if (IsDeviceName(name)) return "it is the name of a Windows device";
  if (Utf16Units(name) > kLongestFileName)
    return "it is longer than the 255 characters that a Windows file name may have";
  return nullptr;
}

}  // namespace platform
