// Argon2id key derivation (RFC 9106), from libgcrypt on both systems.
//
// Error contract: DeriveArgon2id returns false when libgcrypt refuses the cost or fails (most
// often: the memory cannot be had), and leaves the reason in the OsError it is given, if any
// (kind Other; the code is libgcrypt's error code). The key buffer then holds no part of a key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Files.h"

namespace platform {

// What a derivation costs: `memoryKiB` KiB of memory, `passes` passes over it, in `lanes`
// lanes that may run side by side. RFC 9106 defines 1 to 2^24 - 1 lanes, at least one pass and
// at least 8 KiB of memory per lane; DeriveArgon2id refuses any other cost.
constexpr uint32_t kMaxArgon2Lanes = 0xFFFFFF;
struct Argon2Cost {
  uint32_t memoryKiB = 0;
  uint32_t passes = 0;
  uint32_t lanes = 0;
};

// The inputs of a derivation (RFC 9106's P, S, K and X); the last two are usually empty.
struct Argon2Input {
  const void* password = nullptr;
  size_t passwordSize = 0;
  const void* salt = nullptr;
  size_t saltSize = 0;
  const void* secret = nullptr;
  size_t secretSize = 0;
  const void* associated = nullptr;
  size_t associatedSize = 0;
};

// Derives `keySize` bytes into `key` from `input` at `cost`. The lanes run on as many threads
// as the machine has cores (up to one a lane); where no thread can be started they run on the
// calling thread. libgcrypt wipes its working memory before it gives it back.
bool DeriveArgon2id(const Argon2Input& input, const Argon2Cost& cost, uint8_t* key, size_t keySize,
                    OsError* error = nullptr);

}  // namespace platform
