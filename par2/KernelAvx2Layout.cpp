/*
 * Converts blocks of 128 bytes between normal words and split layout with 32-byte vectors. The
 * byte shuffle works only inside 16-byte lanes, so both directions pair it with permutes that
 * carry quadwords and halves across lanes. A block is loaded completely before its first store,
 * which is what lets input and output be the same buffer.
 */
#include "par2/KernelAvx2Layout.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "par2/Kernel.h"

// Lets the marked functions use AVX2 whatever instruction set the rest of the build is compiled
// for.
#define VLIP_TARGET __attribute__((target("avx2")))

namespace par2 {
namespace {

// Within each 16 bytes: the low bytes of the 8 words first, then their high bytes; and back.
VLIP_TARGET inline __m256i Deinterleave() {
  return _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4, 6, 8, 10,
                          12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
}
VLIP_TARGET inline __m256i Interleave() {
  return _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10,
                          3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
}

// 16 words in, their 16 low bytes in the lower half and their high bytes in the upper half.
VLIP_TARGET inline __m256i Halves(const uint8_t* in, __m256i order) {
  __m256i v = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), order);
  // The shuffle leaves quadwords of low, high, low, high bytes; 0xD8 takes them in the order 0, 2,
  // 1, 3, giving low, low, high, high.
  return _mm256_permute4x64_epi64(v, 0xD8);
}

}  // namespace

VLIP_TARGET void ToSplitAvx2(const uint8_t* in, uint8_t* out, size_t blocks) {
  const __m256i order = Deinterleave();
  for (size_t b = 0; b < blocks; ++b, in += kSplitBlock, out += kSplitBlock) {
    __m256i v0 = Halves(in, order);
    __m256i v1 = Halves(in + 32, order);
    __m256i v2 = Halves(in + 64, order);
    __m256i v3 = Halves(in + 96, order);
    // v0 and v1 hold words 0 to 31, v2 and v3 words 32 to 63. Selector 0x20 joins two lower
    // halves, the low bytes, and 0x31 two upper halves, the high bytes.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(v0, v1, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64),
                        _mm256_permute2x128_si256(v0, v1, 0x31));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32),
                        _mm256_permute2x128_si256(v2, v3, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 96),
                        _mm256_permute2x128_si256(v2, v3, 0x31));
  }
}

VLIP_TARGET void FromSplitAvx2(const uint8_t* in, uint8_t* out, size_t blocks) {
  const __m256i order = Interleave();
  for (size_t b = 0; b < blocks; ++b, in += kSplitBlock, out += kSplitBlock) {
    __m256i lo0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    __m256i lo1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
    __m256i hi0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 64));
    __m256i hi1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 96));
    // Each entry gets the low bytes of 16 consecutive words in its lower half and their high bytes
    // in its upper half: words 0 to 15 first, then 16 to 31, and so on.
    __m256i w[4] = {
        _mm256_permute2x128_si256(lo0, hi0, 0x20), _mm256_permute2x128_si256(lo0, hi0, 0x31),
        _mm256_permute2x128_si256(lo1, hi1, 0x20), _mm256_permute2x128_si256(lo1, hi1, 0x31)};
    for (int i = 0; i < 4; ++i) {
      // Swapping the middle quadwords puts both bytes of the same 8 words into one lane, where the
      // shuffle can pair them.
      __m256i v = _mm256_shuffle_epi8(_mm256_permute4x64_epi64(w[i], 0xD8), order);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * i), v);
    }
  }
}

}  // namespace par2

#endif
