#include "engine/SegmentFormat.h"

#include <cstring>

std::string SegmentPrefixOf(const char* sourceName) {
  std::string prefix = (std::string(sourceName) + "XXX").substr(0, 4);
  for (char& c : prefix) {
    if (c == ' ') c = 'X';
  }
  return prefix;
}

std::string PaddedNumber(uint32_t number, uint32_t width) {
  std::string digits = std::to_string(number);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string FileNameOfPath(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

std::string SegmentName(const std::string& prefix, uint32_t number) {
  return prefix + PaddedNumber(number, 4) + kSegmentExtension;
}

std::string SegmentPath(const std::string& base, uint32_t number) {
  return SegmentName(base, number);
}

namespace {

// A name as the command interpreter must read it back: "%" is expanded even inside quotes, so
// each one is written "%%"; a character that separates or chains commands outside quotes puts
// the name between quotes (no name here can hold a quote: the split refuses those).
std::string BatchName(const std::string& name, bool alwaysQuoted) {
  bool quoted = alwaysQuoted || name.find_first_of("&^,;=()|<>") != std::string::npos;
  std::string text = quoted ? "\"" : "";
  for (char c : name) {
    if (c == '%') text += '%';
    text += c;
  }
  if (quoted) text += '"';
  return text;
}

}  // namespace

std::string BatchText(const char* prefix, uint32_t count, const char* sourceName) {
  std::string text = "Copy /b ";
  for (uint32_t i = 1; i <= count; ++i) {
    if (i > 1) text += '+';
    text += BatchName(SegmentName(prefix, i), false);
  }
  text += ' ';
  text += BatchName(sourceName, true);
  return text;
}
