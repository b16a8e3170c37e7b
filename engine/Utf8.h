// UTF-8 as the program's names carry it: the ANSI code page of the Windows programs is UTF-8,
// and POSIX file names are UTF-8 by convention. A text that is not valid UTF-8 is handled byte
// by byte, as every text was before.
#pragma once

#include <cstddef>
#include <string>

// True when `text` is well-formed UTF-8: no stray continuation byte, no sequence cut short, no
// overlong form, no surrogate, nothing above U+10FFFF. An ASCII text is valid UTF-8.
bool IsUtf8(const std::string& text);

// The length in bytes of the well-formed UTF-8 sequence that starts at byte `at` of `text` (1
// for an ASCII byte), or 0 when none starts there.
size_t Utf8SequenceLength(const std::string& text, size_t at);

// The number of bytes of `text` that hold its first `characters` characters (all of it when it
// has fewer). A text that is not valid UTF-8 counts one character a byte.
size_t BytesOfCharacters(const std::string& text, size_t characters);

// The longest length, at most `limit` bytes, at which `text` can be cut without cutting a
// character in two. A text whose bytes before the cut are not valid UTF-8 is cut at `limit`.
size_t WholeCharacterLength(const std::string& text, size_t limit);
