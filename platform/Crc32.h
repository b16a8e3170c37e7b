// CRC-32 (the one of Ethernet, PKZIP and PAR2 2.0's slice checksums) from zlib, on both systems.
// It cannot fail.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// `crc` (0 to start) continued over `size` bytes at `data`.
uint32_t Crc32(uint32_t crc, const void* data, size_t size);
// `crc` continued over `size` zero bytes.
uint32_t Crc32Zeros(uint32_t crc, uint64_t size);

}  // namespace platform
