// Text primitives on single-byte, NUL-terminated texts in fixed buffers: copying, appending,
// lengths, case and cutting. Comparisons are by byte value and case-sensitive. They
// live in the engine, the lowest layer whose records (the job state, the set's header) keep
// texts in fixed buffers; the windows and the start-up use the same ones.
//
// Every primitive that writes a destination is given its capacity in bytes (terminator
// included). When the whole result does not fit, the destination holds the longest prefix of
// the result that does, terminated, and the primitive returns false; nothing is ever written
// past `capacity`. A capacity of 0 writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// `destination` receives `source`. The two may overlap.
bool CopyText(char* destination, size_t capacity, const char* source);

// `source` is added behind the text already in `destination`. A destination with no terminator
// within its capacity is left as it is (false).
bool AppendText(char* destination, size_t capacity, const char* source);

// The number of bytes before the terminator.
size_t TextLength(const char* text);

// Adds 0x20 to every byte from 'A' to 'Z'; every other byte (accented capitals included) stays.
void LowerText(char* text);

// `destination` receives the last `count` bytes of `source`, or all of it when it is shorter.
bool RightText(const char* source, char* destination, size_t capacity, size_t count);

// Cuts `path` in place after its last backslash, which stays ("C:\dir\Vlip.exe" gives
// "C:\dir\"). A path without a backslash, or of one character, stays as it is.
void FolderOfPath(char* path);

template <size_t N>
bool CopyText(char (&destination)[N], const char* source) {
  return CopyText(destination, N, source);
}
template <size_t N>
bool AppendText(char (&destination)[N], const char* source) {
  return AppendText(destination, N, source);
}
template <size_t N>
bool RightText(const char* source, char (&destination)[N], size_t count) {
  return RightText(source, destination, N, count);
}
