// The registry and the user's desktop folder.
//
// Error contract: WriteRegistryText returns false when the key cannot be created or the value
// cannot be set; callers that ignore failures may drop the result. ReadRegistryText returns an
// empty text when the value is missing or does not fit. On POSIX there is no registry: writes
// fail, reads give empty texts, and the desktop folder comes from the home folder.
#pragma once

#include <cstdint>
#include <optional>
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

// What the shell association does with the registry, as one interface, so that its logic runs
// over an in-memory registry in the tests. Keys are paths below `root` with backslashes;
// `valueName` nullptr is the key's default value. Nothing here creates a key except WriteText.
class RegistryStore {
 public:
  virtual ~RegistryStore() = default;
  // As WriteRegistryText.
  virtual bool WriteText(RegistryRoot root, const std::string& key, const char* valueName,
                         const std::string& data) = 0;
  // The REG_SZ value up to its first NUL; nullopt when the key or the value is missing or the
  // value is of another type.
  virtual std::optional<std::string> QueryText(RegistryRoot root, const std::string& key,
                                               const char* valueName) = 0;
  // Deletes one value. True when it is gone, also when it was never there; false when it stays
  // (no right to change the key).
  virtual bool DeleteValue(RegistryRoot root, const std::string& key, const char* valueName) = 0;
  // Deletes `key` only when it holds neither a value nor a subkey. True when it was deleted.
  virtual bool DeleteKeyIfEmpty(RegistryRoot root, const std::string& key) = 0;
  // Tells the shell that file associations changed, so that it drops what it has cached.
  virtual void NotifyAssociationsChanged() = 0;
};

// The system's registry. On POSIX every write and delete fails and nothing is found.
RegistryStore& SystemRegistry();

}  // namespace platform
