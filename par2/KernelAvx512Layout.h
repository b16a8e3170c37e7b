// The conversion to and from the split layout with AVX-512 (F and BW), shared by the AVX-512
// kernels. Included only by x86 kernel sources.
#pragma once

#include <cstddef>
#include <cstdint>

namespace par2 {

void ToSplitAvx512(const uint8_t* in, uint8_t* out, size_t blocks);
void FromSplitAvx512(const uint8_t* in, uint8_t* out, size_t blocks);

}  // namespace par2
