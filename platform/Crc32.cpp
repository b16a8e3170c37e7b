/*
 * Continues a CRC-32 over a buffer or a run of zeros in bounded pieces, each result seeding the
 * next.
 */
#include "platform/Crc32.h"

#include <zlib.h>

#include <algorithm>

namespace platform {

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
  auto* bytes = static_cast<const Bytef*>(data);
  // zlib counts in uInt; a slice may be longer.
  while (size > 0) {
    uInt step = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    crc = static_cast<uint32_t>(crc32(crc, bytes, step));
    bytes += step;
    size -= step;
  }
  return crc;
}

uint32_t Crc32Zeros(uint32_t crc, uint64_t size) {
  static const uint8_t zeros[4096] = {};
  while (size > 0) {
    // A run of 10000 zeros goes in pieces of 4096, 4096 and 1808.
    size_t step = static_cast<size_t>(std::min<uint64_t>(size, sizeof zeros));
    crc = Crc32(crc, zeros, step);
    size -= step;
  }
  return crc;
}

}  // namespace platform
