// Wiping secrets from memory: an encryption string, a derived key. An ordinary memset of memory
// that is not read again may be left out by the compiler; these calls are never left out
// (POSIX: explicit_bzero; Windows: SecureZeroMemory).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Sets the `size` bytes at `data` to zero.
void Wipe(void* data, size_t size);

// Zeroes all that `text` holds, to its capacity, and leaves it empty. Copies that the string made
// of itself earlier, as it grew, are beyond reach: a secret is best reserved whole at the start.
inline void Wipe(std::string* text) {
  text->resize(text->capacity());
  Wipe(&(*text)[0], text->size());
  text->clear();
}

}  // namespace platform
