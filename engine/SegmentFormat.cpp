/*
 * Builds and takes apart the file names of a set by plain string work, without touching the disk.
 * SegmentName and SegmentPath share one rule, so a bare prefix and a base with its folder both
 * work.
 */
#include "engine/SegmentFormat.h"

#include <cstring>

#include "engine/Utf8.h"

std::string SegmentPrefixOf(const char* sourceName) {
  // The padding lets a one-character name fill the prefix: "a" becomes "aXXX".
  const std::string padded = std::string(sourceName) + "XXX";
  // Characters, not bytes: a UTF-8 name is never cut inside a character.
  std::string prefix = padded.substr(0, BytesOfCharacters(padded, 4));
  for (char& c : prefix) {
    if (c == ' ') c = 'X';
  }
  return prefix;
}

// Width is a minimum: 7 at width 4 gives "0007", while 12345 keeps all five digits.
std::string PaddedNumber(uint32_t number, uint32_t width) {
  std::string digits = std::to_string(number);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string FileNameOfPath(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

std::string FolderPartOfPath(const std::string& path) {
  const size_t cut = path.find_last_of('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string SegmentName(const std::string& prefix, uint32_t number) {
  return prefix + PaddedNumber(number, 4) + kSegmentExtension;
}

std::string SegmentPath(const std::string& base, uint32_t number) {
  return SegmentName(base, number);
}

std::string NameBesideSet(const std::string& setBase, const char* extension) {
  std::string name = setBase;
  // In a base without a backslash, npos + 1 wraps to 0, so the whole name counts as prefix.
  if (extension[0] == '.') {
    // Only the prefix's dots, never those of the folder before it.
    size_t prefixStart = name.find_last_of('\\') + 1;
    while (name.size() > prefixStart && name.back() == '.') name.pop_back();
  }
  return name + extension;
}
