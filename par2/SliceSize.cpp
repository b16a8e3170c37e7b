/*
 * Integer arithmetic from file sizes to a slice size, and from a slice count to a recovery count.
 * Except for the 0 that reports too many files, the chosen size is a multiple of 4 and never 0, so
 * SliceCount can divide by it.
 */
#include "par2/SliceSize.h"

#include <algorithm>
#include <functional>

#include "par2/Galois.h"

namespace par2 {

uint64_t SliceCount(uint64_t size, uint64_t sliceSize) {
  return size / sliceSize + (size % sliceSize != 0);
}

uint64_t ChooseSliceSize(const std::vector<uint64_t>& sizes) {
  if (sizes.size() > kMaxInputSlices) return 0;
  std::vector<uint64_t> largest(2, 0);
  // With fewer than two files the unfilled entries stay 0, which skips the branch for the second
  // largest.
  std::partial_sort_copy(sizes.begin(), sizes.end(), largest.begin(), largest.end(),
                         std::greater<uint64_t>());
  const uint64_t perFile = std::max<uint64_t>(1, kTargetSlices / std::max<size_t>(sizes.size(), 1));
  auto roundUp4 = [](uint64_t value) { return std::max<uint64_t>(4, (value + 3) / 4 * 4); };
  auto cut = [&](uint64_t base) {
    const uint64_t size = roundUp4(base / perFile + (base % perFile != 0));
    return std::max(size, std::min(kMinSliceSize, roundUp4(largest[0])));
  };
  // Sizes 10,000,100 and 10,000,000 give slices of 10,000 bytes: 1001 and 1000 of them.
  if (largest[1] > 0 && largest[0] <= 2 * largest[1]) {
    const uint64_t size = cut(largest[1]);
    uint64_t total = 0;
    for (uint64_t file : sizes) total += SliceCount(file, size);
    if (total <= kMaxInputSlices) return size;
  }
  return cut(largest[0]);
}

uint32_t RecoverySliceCount(uint32_t inputSlices, unsigned percent) {
  const uint64_t wanted = (uint64_t{inputSlices} * percent + 99) / 100;
  return static_cast<uint32_t>(std::max<uint64_t>(1, wanted));
}

}  // namespace par2
