// SHA-256 digests from libgcrypt, on both systems. The program never computes the digest with
// code of its own.
//
// Error contract: Update and Final return false when the digest could not be started when the
// Sha256 was made (or copied), or an update failed (only the fault plan fails one), and leave the
// reason in the OsError they are given, if any (kind Other; the code is libgcrypt's error code).
// After a failure the digest is lost; Final starts a new one either way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Files.h"

namespace platform {

constexpr size_t kSha256Size = 32;
using Sha256Digest = std::array<uint8_t, kSha256Size>;

// One running digest, fed incrementally. Move-only.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&& other) noexcept;
  Sha256& operator=(Sha256&& other) noexcept;
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  // Adds `size` bytes at `data` to the digest.
  bool Update(const void* data, size_t size, OsError* error = nullptr);
  // Puts the digest of everything added since the last Final (or since it was made) into
  // `*digest` and starts a new, empty digest.
  bool Final(Sha256Digest* digest, OsError* error = nullptr);
  // Makes this digest stand where `other` stands, as if fed the same bytes since its last
  // Final: a job keeps such a copy to go back to when it must read a block run again.
  bool CopyFrom(const Sha256& other, OsError* error = nullptr);

 private:
  struct State;  // the backend's handles
  std::unique_ptr<State> state_;
};

}  // namespace platform
