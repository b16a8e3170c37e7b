// AES-256 in Galois/Counter Mode (NIST SP 800-38D), from libgcrypt on both systems: one call
// seals a message (enciphers it and gives its 16-byte tag over the associated data and the
// enciphered bytes) or opens one (checks the tag and deciphers).
//
// Every call sets its own nonce: a nonce must never be used twice with one key. The program's
// formats use 12-byte nonces; other lengths (not 0) work as GCM defines them, for the published
// test vectors.
//
// Error contract: SetKey and Seal return false, Open returns GcmOpened::Failed, when libgcrypt
// fails or the object has no key, and leave the reason in the OsError they are given, if any
// (kind Other; the code is libgcrypt's error code). A tag that does not match is no failure of
// the library: Open gives GcmOpened::NotAuthentic, without a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Files.h"

namespace platform {

constexpr size_t kAesGcmKeySize = 32;
constexpr size_t kAesGcmNonceSize = 12;
constexpr size_t kAesGcmTagSize = 16;

enum class GcmOpened {
  Authentic,     // the tag matched: `plain` holds the deciphered bytes
  NotAuthentic,  // the key, nonce, associated data, bytes or tag differ from the sealed ones
  Failed,        // libgcrypt failed; `error` says why
};

// One AES-256-GCM key and libgcrypt's state for it. Not for two threads at once: each thread
// takes an AesGcm of its own with the same key. Move-only; the state and the key schedule are
// wiped when it is destroyed.
class AesGcm {
 public:
  AesGcm();
  ~AesGcm();
  AesGcm(AesGcm&& other) noexcept;
  AesGcm& operator=(AesGcm&& other) noexcept;
  AesGcm(const AesGcm&) = delete;
  AesGcm& operator=(const AesGcm&) = delete;

  // Takes the kAesGcmKeySize bytes at `key`; the caller may wipe them afterwards.
  bool SetKey(const uint8_t* key, OsError* error = nullptr);

  // Enciphers `size` bytes from `plain` into `sealed` (the same buffer or apart, not partly
  // overlapping) under the nonce of `nonceSize` bytes, and puts the tag over `associated`
  // (`associatedSize` bytes) and the enciphered bytes into `tag`.
  bool Seal(const uint8_t* nonce, size_t nonceSize, const void* associated, size_t associatedSize,
            const void* plain, size_t size, void* sealed, uint8_t tag[kAesGcmTagSize],
            OsError* error = nullptr);

  // Checks `tag` against the nonce, `associated` and the `size` bytes at `sealed`, deciphering
  // them into `plain` (the same buffer or apart). Unless Authentic, `plain` is wiped: bytes that
  // failed the check are never handed on.
  GcmOpened Open(const uint8_t* nonce, size_t nonceSize, const void* associated,
                 size_t associatedSize, const void* sealed, size_t size, void* plain,
                 const uint8_t tag[kAesGcmTagSize], OsError* error = nullptr);

 private:
  struct State;  // libgcrypt's handle
  std::unique_ptr<State> state_;
};

}  // namespace platform
