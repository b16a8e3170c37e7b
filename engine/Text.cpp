/*
 * Copying, appending and cutting of NUL-terminated texts. Whatever writes to a separate
 * destination ends in PutBytes, which applies the capacity and the terminator, so all of it
 * reports truncation alike.
 */
#include "engine/Text.h"

#include <cstring>

namespace {

// Writes `length` bytes from `bytes` into `destination`, cut to the capacity, and terminates.
bool PutBytes(char* destination, size_t capacity, const char* bytes, size_t length) {
  if (capacity == 0) return false;
  bool fits = length < capacity;
  if (!fits) length = capacity - 1;
  // The ranges may overlap, which memcpy does not allow.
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
  // With capacity 8 and 5 bytes used, 3 remain: two characters and the terminator.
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

bool RightText(const char* source, char* destination, size_t capacity, size_t count) {
  size_t length = std::strlen(source);
  if (count > length) count = length;
  return PutBytes(destination, capacity, source + (length - count), count);
}

void FolderOfPath(char* path) {
  // When the backslash ends the path, last[1] is the terminator itself, so the write stays inside
  // the text.
  if (char* last = std::strrchr(path, '\\')) last[1] = '\0';
}
