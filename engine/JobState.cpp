#include "engine/JobState.h"

#include <cstring>
#include <new>

JobState job;

void ResetJobState() {
  job.~JobState();
  new (&job) JobState();
}

bool CopyText(char* buffer, size_t capacity, const char* text) {
  if (capacity == 0) return false;
  size_t length = std::strlen(text);
  bool fits = length < capacity;
  if (!fits) length = capacity - 1;
  std::memmove(buffer, text, length);
  buffer[length] = '\0';
  return fits;
}

bool AppendText(char* buffer, size_t capacity, const char* text) {
  size_t used = strnlen(buffer, capacity);
  if (used >= capacity) return false;
  return CopyText(buffer + used, capacity - used, text);
}
