/*
 * Over-allocates by kAlignment bytes so that the data can start on an aligned address.
 */
#include "par2/Buffer.h"

namespace par2 {

namespace {
constexpr size_t kAlignment = 64;
}

Buffer::Buffer(size_t size, Fill fill)
    : storage_(fill == kZeros ? new uint8_t[size + kAlignment]() : new uint8_t[size + kAlignment]),
      size_(size) {
  auto address = reinterpret_cast<uintptr_t>(storage_.get());
  // An address 16 past a boundary moves 48; an aligned one moves 0.
  data_ = storage_.get() + (kAlignment - address % kAlignment) % kAlignment;
}

}  // namespace par2
