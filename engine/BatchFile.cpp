#include "engine/BatchFile.h"

#include "engine/SegmentFormat.h"
#include "engine/Utf8.h"

namespace {

bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// A name as the command interpreter must read it back: "%" is expanded even inside quotes, so
// each one is written "%%". A piece name stands between quotes when it holds a character that
// separates or chains commands outside quotes, or a "+", which "Copy" takes for the join of two
// sources; a name that is not ASCII is quoted as well, so that no space or separator of another
// script can split it.
std::string BatchName(const std::string& name, bool alwaysQuoted) {
  bool quoted =
      alwaysQuoted || !IsAscii(name) || name.find_first_of("&^,;=()|<>+") != std::string::npos;
  std::string text = quoted ? "\"" : "";
  for (char c : name) {
    if (c == '%') text += '%';
    text += c;
  }
  if (quoted) text += '"';
  return text;
}

}  // namespace

const char* BatchNameRefused() {
  static const std::string text = std::string("Name not usable in ") + kBatchFileName;
  return text.c_str();
}

bool BatchCanCarry(const char* name) {
  for (const char* c = name; *c; ++c) {
    unsigned char byte = static_cast<unsigned char>(*c);
    if (*c == '"' || byte < 0x20 || byte == 0x7F) return false;
  }
  return IsUtf8(name);
}

std::string BatchText(const char* prefix, uint32_t count, const char* sourceName) {
  const std::string name = sourceName;
  std::string text;
  if (!IsAscii(name)) text += "@chcp 65001>nul\r\n";
  if (name.find('!') != std::string::npos) text += "@setlocal DisableDelayedExpansion\r\n";
  text += "Copy /b ";
  for (uint32_t i = 1; i <= count; ++i) {
    if (i > 1) text += '+';
    text += BatchName(SegmentName(prefix, i), false);
  }
  text += ' ';
  text += BatchName(name, true);
  return text;
}
