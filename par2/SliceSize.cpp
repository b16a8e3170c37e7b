#include "par2/SliceSize.h"

#include <algorithm>

#include "par2/Galois.h"

namespace par2 {

uint64_t SliceCount(uint64_t size, uint64_t sliceSize) {
  return size / sliceSize + (size % sliceSize != 0);
}

uint64_t ChooseSliceSize(const std::vector<uint64_t>& sizes) {
  if (sizes.size() > kMaxInputSlices) return 0;
  const uint64_t largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
  const uint64_t perFile = std::max<uint64_t>(1, kTargetSlices / std::max<size_t>(sizes.size(), 1));
  auto roundUp4 = [](uint64_t value) { return std::max<uint64_t>(4, (value + 3) / 4 * 4); };
  uint64_t size = roundUp4(largest / perFile + (largest % perFile != 0));
  return std::max(size, std::min(kMinSliceSize, roundUp4(largest)));
}

uint32_t RecoverySliceCount(uint32_t inputSlices, unsigned percent) {
  const uint64_t wanted = (uint64_t{inputSlices} * percent + 99) / 100;
  return static_cast<uint32_t>(std::max<uint64_t>(1, wanted));
}

}  // namespace par2
