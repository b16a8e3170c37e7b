// The code page of texts that users typed into earlier versions. The Windows programs ran in
// the ANSI code page (Windows-1252 on Western systems) before they ran in UTF-8; on POSIX
// systems typed text has always been UTF-8.
#pragma once

namespace platform {

// True where earlier versions received typed text in Windows-1252: bytes made from such text
// (an encryption key) must stay those bytes for the same characters.
bool TypedTextWasWindows1252();

}  // namespace platform
