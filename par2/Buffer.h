// A byte buffer aligned for the widest vectors, for data in the split layout: zero-filled, or
// left as it comes for one that is always written before it is read (a stage of many MiB,
// whose pages would otherwise all be touched twice).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace par2 {

class Buffer {
 public:
  enum Fill { kZeros, kUnfilled };

  Buffer() = default;
  explicit Buffer(size_t size, Fill fill = kZeros);

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  std::unique_ptr<uint8_t[]> storage_;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace par2
