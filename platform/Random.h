// Random bytes from the system's random source (Linux: getrandom; Windows: BCryptGenRandom with
// the system's preferred generator), for salts and nonces that must never repeat.
//
// Error contract: RandomBytes returns false when the system gives no random bytes, and leaves
// the reason in the OsError it is given, if any (errno or the NTSTATUS); the buffer then holds
// nothing to use. There is no fallback to a weaker source.
#pragma once

#include <cstddef>

#include "platform/Files.h"

namespace platform {

// Fills the `size` bytes at `data` with random bytes.
bool RandomBytes(void* data, size_t size, OsError* error = nullptr);

}  // namespace platform
