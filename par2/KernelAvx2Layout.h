// The conversion to and from the split layout with AVX2, shared by the AVX2 kernels. Included
// only by x86 kernel sources.
#pragma once

#include <cstddef>
#include <cstdint>

namespace par2 {

void ToSplitAvx2(const uint8_t* in, uint8_t* out, size_t blocks);
void FromSplitAvx2(const uint8_t* in, uint8_t* out, size_t blocks);

}  // namespace par2
