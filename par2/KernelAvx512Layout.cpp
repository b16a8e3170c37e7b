/*
 * Converts between normal words and split layout, one 128-byte block per pair of 64-byte vectors.
 * Going in, bytes are sorted within 16-byte lanes and then quadwords are gathered across both
 * vectors; coming back, the same two steps are undone in reverse order. Both vectors are loaded
 * before either is stored, so a block can be converted in place.
 */
#include "par2/KernelAvx512Layout.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "par2/Kernel.h"

#define VLIP_TARGET __attribute__((target("avx512f,avx512bw")))

namespace par2 {
namespace {

// Within each 16 bytes: the low bytes of the 8 words first, then their high bytes; and back.
VLIP_TARGET inline __m512i Deinterleave() {
  return _mm512_maskz_broadcast_i32x4(
      0xFFFF, _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15));
}
VLIP_TARGET inline __m512i Interleave() {
  return _mm512_maskz_broadcast_i32x4(
      0xFFFF, _mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15));
}

}  // namespace

VLIP_TARGET void ToSplitAvx512(const uint8_t* in, uint8_t* out, size_t blocks) {
  const __m512i order = Deinterleave();
  // After the shuffle the even quadwords hold low bytes, the odd ones high bytes.
  const __m512i evens = _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14);
  // Indices 0 to 7 pick quadwords of the first vector and 8 to 15 those of the second, so the
  // result keeps the words in order: 0 to 31 from `a`, then 32 to 63 from `c`.
  const __m512i odds = _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15);
  for (size_t b = 0; b < blocks; ++b, in += kSplitBlock, out += kSplitBlock) {
    __m512i a = _mm512_shuffle_epi8(_mm512_loadu_si512(in), order);
    __m512i c = _mm512_shuffle_epi8(_mm512_loadu_si512(in + 64), order);
    _mm512_storeu_si512(out, _mm512_permutex2var_epi64(a, evens, c));
    _mm512_storeu_si512(out + 64, _mm512_permutex2var_epi64(a, odds, c));
  }
}

VLIP_TARGET void FromSplitAvx512(const uint8_t* in, uint8_t* out, size_t blocks) {
  const __m512i order = Interleave();
  // Puts the quadword with the low bytes of 8 words beside the one with their high bytes, so that
  // each lane is complete for the shuffle. `first` covers words 0 to 31, `second` words 32 to 63.
  const __m512i first = _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11);
  const __m512i second = _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15);
  for (size_t b = 0; b < blocks; ++b, in += kSplitBlock, out += kSplitBlock) {
    __m512i lo = _mm512_loadu_si512(in);
    __m512i hi = _mm512_loadu_si512(in + 64);
    __m512i a = _mm512_permutex2var_epi64(lo, first, hi);
    __m512i c = _mm512_permutex2var_epi64(lo, second, hi);
    _mm512_storeu_si512(out, _mm512_shuffle_epi8(a, order));
    _mm512_storeu_si512(out + 64, _mm512_shuffle_epi8(c, order));
  }
}

}  // namespace par2

#endif
