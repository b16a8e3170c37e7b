// The registry and the user's desktop folder.
//
// Error contract: WriteRegistryText returns false when the key cannot be created or the value
// cannot be set; callers that ignore failures may drop the result. ReadRegistryText returns an
// empty text when the value is missing or does not fit. On POSIX there is no registry: writes
// fail, reads give empty texts, and the desktop folder comes from the home folder.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };

// Creates or opens `key` under `root` and sets the REG_SZ value `valueName` (nullptr: the key's
// default value) to `data`, its size counting the terminating NUL.
bool WriteRegistryText(RegistryRoot root, const std::string& key, const char* valueName,
                       const std::string& data);

// Opens `key` for reading (creating it when missing) and reads `valueName`, at most `maxBytes`
// bytes with the terminator.
std::string ReadRegistryText(RegistryRoot root, const std::string& key, const char* valueName,
                             uint32_t maxBytes);

// The user's desktop folder without a trailing separator, at most `maxBytes` bytes with the
// terminator; empty when it cannot be found.
std::string DesktopFolder(uint32_t maxBytes);

}  // namespace platform
