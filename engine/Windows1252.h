// Texts that earlier versions stored: their Windows programs wrote names and descriptions in the
// ANSI code page, Windows-1252 on Western systems. Such bytes are seldom valid UTF-8, which is
// how they are told apart from the UTF-8 that the program writes now.
#pragma once

#include <string>

// `text` read as Windows-1252, in UTF-8. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number, as Windows
// itself converts them.
std::string Utf8OfWindows1252(const std::string& text);

// `text`, valid UTF-8, in Windows-1252 into `out`: false (and `out` untouched) when a
// character has no Windows-1252 byte or the text is not valid UTF-8.
bool Windows1252OfUtf8(const std::string& text, std::string* out);

// A text from a set's header in UTF-8: as it is when it is valid UTF-8, else read as
// Windows-1252. An ASCII text is the same in both.
std::string Utf8OfStoredText(const std::string& text);
