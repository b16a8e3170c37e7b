// The checksums of PAR2 2.0: MD5 from libgcrypt, CRC-32 (the one of zlib, Ethernet and PKZIP)
// from zlib.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace par2 {

constexpr size_t kMd5Size = 16;
using Md5Digest = std::array<uint8_t, kMd5Size>;

// One running MD5 digest. Move-only.
class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(Md5&& other) noexcept;
  Md5& operator=(Md5&& other) noexcept;
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  void Update(const void* data, size_t size);
  // The digest of everything added since the last Final; starts a new digest.
  Md5Digest Final();

 private:
  void* handle_ = nullptr;  // libgcrypt's gcry_md_hd_t
};

Md5Digest Md5Of(const void* data, size_t size);

// False, with the library's reason in `error`, when libgcrypt cannot give MD5 (as in a FIPS
// mode that forbids it): every operation of this library checks it first.
bool Md5Available(std::string* error);

// `crc` (0 to start) continued over `size` bytes at `data`.
uint32_t Crc32(uint32_t crc, const void* data, size_t size);
// `crc` continued over `size` zero bytes.
uint32_t Crc32Zeros(uint32_t crc, uint64_t size);

}  // namespace par2
