// The SSSE3 kernel: products by PSHUFB on 16-byte vectors, one nibble of a word at a time.
#include "par2/KernelList.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

// Turns the instruction set on for single functions, which the intrinsics need when the file is
// not compiled for SSSE3 as a whole.
#define VLIP_TARGET __attribute__((target("ssse3")))

namespace par2 {
namespace {

// Adds the product of 16 words (low bytes `lo`, high bytes `hi`) to the accumulators.
VLIP_TARGET inline void Accumulate(const __m128i t[8], __m128i mask, __m128i lo, __m128i hi,
                                   __m128i* accLo, __m128i* accHi) {
  // There is no shift of single bytes, so the 16-bit shift drags bits of the upper byte into the
  // lower one and the mask removes them. Bytes 12 34 (hex) form the word 3412, shifted 0341,
  // masked 01 03: the high nibble of each byte. The mask also keeps bit 7 clear, which would make
  // PSHUFB give zero.
  __m128i n0 = _mm_and_si128(lo, mask);
  __m128i n1 = _mm_and_si128(_mm_srli_epi16(lo, 4), mask);
  __m128i n2 = _mm_and_si128(hi, mask);
  __m128i n3 = _mm_and_si128(_mm_srli_epi16(hi, 4), mask);
  // Multiplication distributes over XOR, so the product of a word is the XOR of its four nibbles'
  // products: t[0] to t[3] give the low byte, t[4] to t[7] the high byte.
  __m128i l = _mm_xor_si128(_mm_shuffle_epi8(t[0], n0), _mm_shuffle_epi8(t[1], n1));
  l = _mm_xor_si128(l, _mm_xor_si128(_mm_shuffle_epi8(t[2], n2), _mm_shuffle_epi8(t[3], n3)));
  __m128i h = _mm_xor_si128(_mm_shuffle_epi8(t[4], n0), _mm_shuffle_epi8(t[5], n1));
  h = _mm_xor_si128(h, _mm_xor_si128(_mm_shuffle_epi8(t[6], n2), _mm_shuffle_epi8(t[7], n3)));
  *accLo = _mm_xor_si128(*accLo, l);
  *accHi = _mm_xor_si128(*accHi, h);
}

// `bytes` must be a multiple of kSplitBlock; the pointers need no alignment. All inputs are summed
// in registers before the output is stored, so `out` is read and written once per half block
// however large `count` is.
VLIP_TARGET void MultiplyAdd(const uint8_t* const* tables, const uint8_t* const* inputs,
                             size_t count, uint8_t* out, size_t bytes) {
  const __m128i mask = _mm_set1_epi8(0x0F);
  // Half a block at a time: 32 words, their low bytes at `at`, their high bytes 64 further.
  for (size_t at = 0; at < bytes; at += kSplitBlock) {
    for (size_t half = 0; half < kWordsPerBlock; half += 32) {
      uint8_t* o = out + at + half;
      __m128i lo0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o));
      __m128i lo1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + 16));
      __m128i hi0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + 64));
      __m128i hi1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + 80));
      for (size_t k = 0; k < count; ++k) {
        // Each input has its own factor, hence its own table: 8 rows of 16 bytes, in the order
        // MakeNibbleTable writes them.
        __m128i t[8];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
          t[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables[k] + 16 * i));
        }
        const uint8_t* in = inputs[k] + at + half;
        Accumulate(t, mask, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 64)), &lo0, &hi0);
        // The second 16 words of the half block, with their own pair of accumulators.
        Accumulate(t, mask, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 80)), &lo1, &hi1);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), lo0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), lo1);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 64), hi0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 80), hi1);
    }
  }
}

// Within each 16 bytes: the low bytes of the 8 words first, then their high bytes.
VLIP_TARGET inline __m128i Deinterleave() {
  return _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
}
// The inverse of Deinterleave: byte 1 of the result comes from byte 8, the first high byte.
VLIP_TARGET inline __m128i Interleave() {
  return _mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
}

// A block is loaded completely before its first store, so `in` and `out` may be the same buffer.
VLIP_TARGET void ToSplit(const uint8_t* in, uint8_t* out, size_t blocks) {
  const __m128i order = Deinterleave();
  for (size_t b = 0; b < blocks; ++b, in += kSplitBlock, out += kSplitBlock) {
    __m128i v[8];
    for (int i = 0; i < 8; ++i) {
      v[i] =
          _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * i)), order);
    }
    // Each vector now holds 8 low bytes, then 8 high bytes. Joining the lower halves of a pair
    // gives 16 low bytes, the upper halves 16 high bytes: for c = 1, words 16 to 31 go to offsets
    // 16 and 80.
    for (int c = 0; c < 4; ++c) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * c),
                       _mm_unpacklo_epi64(v[2 * c], v[2 * c + 1]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 64 + 16 * c),
                       _mm_unpackhi_epi64(v[2 * c], v[2 * c + 1]));
    }
  }
}

VLIP_TARGET void FromSplit(const uint8_t* in, uint8_t* out, size_t blocks) {
  const __m128i order = Interleave();
  for (size_t b = 0; b < blocks; ++b, in += kSplitBlock, out += kSplitBlock) {
    __m128i v[8];
    // Undoes the pairing of ToSplit: for c = 1, offsets 16 and 80 give v[2] and v[3], which are
    // stored at 32 and 48.
    for (int c = 0; c < 4; ++c) {
      __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * c));
      __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 64 + 16 * c));
      v[2 * c] = _mm_shuffle_epi8(_mm_unpacklo_epi64(lo, hi), order);
      v[2 * c + 1] = _mm_shuffle_epi8(_mm_unpackhi_epi64(lo, hi), order);
    }
    for (int i = 0; i < 8; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), v[i]);
  }
}

// The table maker and MultiplyAdd belong together, as both rely on the same row order.
const Kernel kSsse3 = {"ssse3", kNibbleTableSize, MakeNibbleTable, MultiplyAdd,
                       nullptr, ToSplit,          FromSplit};

}  // namespace

const Kernel* Ssse3Kernel() {
  return &kSsse3;
}

}  // namespace par2

#else

namespace par2 {
// Keeps the call in FindKernels linking on other processors; the null is skipped there.
const Kernel* Ssse3Kernel() {
  return nullptr;
}
}  // namespace par2

#endif
