// The AVX2 kernel: products by VPSHUFB on 32-byte vectors, one nibble of a word at a time.
#include "par2/KernelList.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "par2/KernelAvx2Layout.h"

#define VLIP_TARGET __attribute__((target("avx2")))

namespace par2 {
namespace {

// Adds the products of 32 words to the accumulators. A word is cut into four nibbles, and because
// multiplication distributes over XOR, the products of the nibbles XOR to that of the word. Tables
// t[0] to t[3] give the low byte of a nibble's product, t[4] to t[7] the high byte. The word
// 0x1234 looks up 4, 3, 2 and 1 in turn.
VLIP_TARGET inline void Accumulate(const __m256i t[8], __m256i mask, __m256i lo, __m256i hi,
                                   __m256i* accLo, __m256i* accHi) {
  __m256i n0 = _mm256_and_si256(lo, mask);
  // There is no shift of single bytes, so the 16-bit shift drags in bits of the neighbouring byte,
  // which the mask removes.
  __m256i n1 = _mm256_and_si256(_mm256_srli_epi16(lo, 4), mask);
  __m256i n2 = _mm256_and_si256(hi, mask);
  __m256i n3 = _mm256_and_si256(_mm256_srli_epi16(hi, 4), mask);
  __m256i l = _mm256_xor_si256(_mm256_shuffle_epi8(t[0], n0), _mm256_shuffle_epi8(t[1], n1));
  l = _mm256_xor_si256(
      l, _mm256_xor_si256(_mm256_shuffle_epi8(t[2], n2), _mm256_shuffle_epi8(t[3], n3)));
  __m256i h = _mm256_xor_si256(_mm256_shuffle_epi8(t[4], n0), _mm256_shuffle_epi8(t[5], n1));
  h = _mm256_xor_si256(
      h, _mm256_xor_si256(_mm256_shuffle_epi8(t[6], n2), _mm256_shuffle_epi8(t[7], n3)));
  *accLo = _mm256_xor_si256(*accLo, l);
  *accHi = _mm256_xor_si256(*accHi, h);
}

VLIP_TARGET void MultiplyAdd(const uint8_t* const* tables, const uint8_t* const* inputs,
                             size_t count, uint8_t* out, size_t bytes) {
  const __m256i mask = _mm256_set1_epi8(0x0F);
  // The output block stays in registers while the inputs are added, so it is loaded and stored
  // once whatever `count` is.
  for (size_t at = 0; at < bytes; at += kSplitBlock) {
    uint8_t* o = out + at;
    __m256i lo0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o));
    __m256i lo1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + 32));
    __m256i hi0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + 64));
    __m256i hi1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + 96));
    for (size_t k = 0; k < count; ++k) {
      __m256i t[8];
#pragma GCC unroll 8
      for (int i = 0; i < 8; ++i) {
        // VPSHUFB looks up within each 16-byte lane, so both lanes need a copy of the table.
        t[i] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables[k] + 16 * i)));
      }
      const uint8_t* in = inputs[k] + at;
      // Low bytes and the high bytes of the same words lie 64 bytes apart in a block.
      Accumulate(t, mask, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)),
                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 64)), &lo0, &hi0);
      Accumulate(t, mask, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32)),
                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 96)), &lo1, &hi1);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), lo0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), lo1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 64), hi0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 96), hi1);
  }
}

const Kernel kAvx2 = {"avx2",  kNibbleTableSize, MakeNibbleTable, MultiplyAdd,
                      nullptr, ToSplitAvx2,      FromSplitAvx2};

}  // namespace

// Nothing is checked here: that the processor has AVX2 must be known before the kernel's functions
// are called.
const Kernel* Avx2Kernel() {
  return &kAvx2;
}

}  // namespace par2

#else

namespace par2 {
// On other architectures callers still link, and null tells them there is no such kernel.
const Kernel* Avx2Kernel() {
  return nullptr;
}
}  // namespace par2

#endif
