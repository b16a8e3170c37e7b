#include "engine/Text.h"

#include <cstring>
#include <string>

namespace {

// Writes `length` bytes from `bytes` into `destination`, cut to the capacity, and terminates.
bool PutBytes(char* destination, size_t capacity, const char* bytes, size_t length) {
  if (capacity == 0) return false;
  bool fits = length < capacity;
  if (!fits) length = capacity - 1;
  std::memmove(destination, bytes, length);
  destination[length] = '\0';
  return fits;
}

}  // namespace

bool CopyText(char* destination, size_t capacity, const char* source) {
  return PutBytes(destination, capacity, source, std::strlen(source));
}

bool AppendText(char* destination, size_t capacity, const char* source) {
  size_t used = strnlen(destination, capacity);
  if (used >= capacity) return false;
  return CopyText(destination + used, capacity - used, source);
}

size_t TextLength(const char* text) {
  return std::strlen(text);
}

void LowerText(char* text) {
  for (; *text; ++text) {
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text + 0x20);
  }
}

bool ReverseText(const char* source, char* destination, size_t capacity) {
  if (capacity == 0) return false;
  size_t length = std::strlen(source);
  bool fits = length < capacity;
  size_t kept = fits ? length : capacity - 1;
  for (size_t i = 0; i < kept; ++i) destination[i] = source[length - 1 - i];
  destination[kept] = '\0';
  return fits;
}

bool RightText(const char* source, char* destination, size_t capacity, size_t count) {
  size_t length = std::strlen(source);
  if (count > length) count = length;
  return PutBytes(destination, capacity, source + (length - count), count);
}

bool MidText(const char* source, char* destination, size_t capacity, size_t offset, size_t count) {
  size_t length = std::strlen(source);
  if (offset >= length) return PutBytes(destination, capacity, source, 0);
  if (count > length - offset) count = length - offset;
  return PutBytes(destination, capacity, source + offset, count);
}

int32_t FindSubstring(int32_t start, const char* text, const char* needle) {
  if (start < 1) return -2;
  const int64_t textLength = static_cast<int64_t>(std::strlen(text));
  const int64_t needleLength = static_cast<int64_t>(std::strlen(needle));
  if (needleLength >= textLength) return -1;
  if (start > textLength - needleLength + 1) return -2;
  for (int64_t at = start - 1; at <= textLength - needleLength; ++at) {
    if (std::memcmp(text + at, needle, static_cast<size_t>(needleLength)) == 0) {
      return static_cast<int32_t>(at + 1);
    }
  }
  return 0;
}

bool NumberToText(int32_t value, char* destination, size_t capacity) {
  // Widened first, so that the smallest value has a positive counterpart.
  int64_t rest = value;
  char digits[12];
  size_t used = sizeof digits;
  bool negative = rest < 0;
  if (negative) rest = -rest;
  do {
    digits[--used] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (negative) digits[--used] = '-';
  return PutBytes(destination, capacity, digits + used, sizeof digits - used);
}

void FolderOfPath(char* path) {
  // The last backslash of the path is the first one of its reversed copy.
  const size_t length = std::strlen(path);
  std::string reversed(length + 1, '\0');
  ReverseText(path, &reversed[0], reversed.size());
  int32_t position = FindSubstring(1, reversed.c_str(), "\\");
  if (position > 0) path[length - static_cast<size_t>(position) + 1] = '\0';
}
