// Text primitives on single-byte, NUL-terminated texts in fixed buffers: copying, appending,
// lengths, case, cutting and searching. Comparisons are by byte value and case-sensitive. They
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

// `destination` receives `source` in reverse byte order. The two must be different buffers.
bool ReverseText(const char* source, char* destination, size_t capacity);

// `destination` receives the last `count` bytes of `source`, or all of it when it is shorter.
bool RightText(const char* source, char* destination, size_t capacity, size_t count);

// `destination` receives at most `count` bytes of `source` from the 0-based `offset`, stopping
// at the source's end; an offset at or past the end gives an empty text.
bool MidText(const char* source, char* destination, size_t capacity, size_t offset, size_t count);

// The 1-based position of the first `needle` in `text` at or after `start`, or:
//  -2 when `start` is below 1 or too far right for the needle to fit,
//  -1 when the needle is as long as the text or longer (a needle equal to the text included),
//   0 when the needle does not stand there.
int32_t FindSubstring(int32_t start, const char* text, const char* needle);

// The decimal text of `value`: "0", a leading "-" for negatives, no leading zeros or grouping.
// 12 bytes always suffice.
bool NumberToText(int32_t value, char* destination, size_t capacity);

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
bool ReverseText(const char* source, char (&destination)[N]) {
  return ReverseText(source, destination, N);
}
template <size_t N>
bool RightText(const char* source, char (&destination)[N], size_t count) {
  return RightText(source, destination, N, count);
}
template <size_t N>
bool MidText(const char* source, char (&destination)[N], size_t offset, size_t count) {
  return MidText(source, destination, N, offset, count);
}
template <size_t N>
bool NumberToText(int32_t value, char (&destination)[N]) {
  return NumberToText(value, destination, N);
}
