// MD5 digests from libgcrypt, on both systems: the checksum that PAR2 2.0 gives its packets,
// files and slices. The program never computes the digest with code of its own.
//
// Error contract: libgcrypt may refuse MD5 altogether (a FIPS mode forbids it); Md5Available
// says so with the library's reason, and every user of this header asks it first. A digest
// made while MD5 is refused gives zeros.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

constexpr size_t kMd5Size = 16;
using Md5Digest = std::array<uint8_t, kMd5Size>;

// One running digest, fed incrementally. Move-only.
class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(Md5&& other) noexcept;
  Md5& operator=(Md5&& other) noexcept;
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  // Adds `size` bytes at `data` to the digest.
  void Update(const void* data, size_t size);
  // The digest of everything added since the last Final; starts a new digest.
  Md5Digest Final();

 private:
  void* handle_ = nullptr;  // libgcrypt's gcry_md_hd_t
};

// The digest of `size` bytes at `data`.
Md5Digest Md5Of(const void* data, size_t size);

// False, with libgcrypt's reason in `error`, when it cannot give MD5.
bool Md5Available(std::string* error);

}  // namespace platform
