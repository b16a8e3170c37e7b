// The AVX-512 kernel for processors without GFNI: products by VPSHUFB on 64-byte vectors, one
// nibble of a word at a time, four blocks per pass over the inputs.
#include "par2/KernelList.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "par2/KernelAvx512Layout.h"

// BW is needed besides F for the byte shuffle and the 16-bit shift on 64-byte vectors.
#define VLIP_TARGET __attribute__((target("avx512f,avx512bw")))

namespace par2 {
namespace {

// Adds the product of one whole block, whose 64 low bytes and 64 high bytes fill a vector each.
// The first four tables give the low byte of a nibble's product and the last four the high byte;
// n0 to n3 run from the lowest nibble of the word to the highest.
VLIP_TARGET inline void Accumulate(const __m512i t[8], __m512i mask, const uint8_t* in,
                                   __m512i* accLo, __m512i* accHi) {
  __m512i lo = _mm512_loadu_si512(in);
  __m512i hi = _mm512_loadu_si512(in + 64);
  __m512i n0 = _mm512_and_si512(lo, mask);
  // The mask also clears the bits that the 16-bit shift moves in from the neighbouring byte.
  __m512i n1 = _mm512_and_si512(_mm512_srli_epi16(lo, 4), mask);
  __m512i n2 = _mm512_and_si512(hi, mask);
  __m512i n3 = _mm512_and_si512(_mm512_srli_epi16(hi, 4), mask);
  // 0x96 is the three-way XOR.
  *accLo = _mm512_ternarylogic_epi64(*accLo, _mm512_shuffle_epi8(t[0], n0),
                                     _mm512_shuffle_epi8(t[1], n1), 0x96);
  *accLo = _mm512_ternarylogic_epi64(*accLo, _mm512_shuffle_epi8(t[2], n2),
                                     _mm512_shuffle_epi8(t[3], n3), 0x96);
  *accHi = _mm512_ternarylogic_epi64(*accHi, _mm512_shuffle_epi8(t[4], n0),
                                     _mm512_shuffle_epi8(t[5], n1), 0x96);
  *accHi = _mm512_ternarylogic_epi64(*accHi, _mm512_shuffle_epi8(t[6], n2),
                                     _mm512_shuffle_epi8(t[7], n3), 0x96);
}

// Adds the inputs into kBlocks consecutive blocks starting at byte `at`. The accumulators stay in
// registers over the whole input loop, and a factor's eight tables are loaded once for all of
// these blocks, which is the gain of taking four together.
template <int kBlocks>
VLIP_TARGET inline void Blocks(const uint8_t* const* tables, const uint8_t* const* inputs,
                               size_t count, uint8_t* out, size_t at) {
  const __m512i mask = _mm512_set1_epi8(0x0F);
  __m512i lo[kBlocks];
  __m512i hi[kBlocks];
#pragma GCC unroll 4
  for (int b = 0; b < kBlocks; ++b) {
    lo[b] = _mm512_loadu_si512(out + at + b * kSplitBlock);
    hi[b] = _mm512_loadu_si512(out + at + b * kSplitBlock + 64);
  }
  for (size_t k = 0; k < count; ++k) {
    __m512i t[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
      // The shuffle looks up per 16-byte lane, so the table is repeated in all four. The mask
      // 0xFFFF selects every 32-bit element, making this a plain broadcast.
      t[i] = _mm512_maskz_broadcast_i32x4(
          0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables[k] + 16 * i)));
    }
#pragma GCC unroll 4
    for (int b = 0; b < kBlocks; ++b) {
      Accumulate(t, mask, inputs[k] + at + b * kSplitBlock, &lo[b], &hi[b]);
    }
  }
#pragma GCC unroll 4
  for (int b = 0; b < kBlocks; ++b) {
    _mm512_storeu_si512(out + at + b * kSplitBlock, lo[b]);
    _mm512_storeu_si512(out + at + b * kSplitBlock + 64, hi[b]);
  }
}

VLIP_TARGET void MultiplyAdd(const uint8_t* const* tables, const uint8_t* const* inputs,
                             size_t count, uint8_t* out, size_t bytes) {
  size_t at = 0;
  // For 1152 bytes, nine blocks, this runs at 0 and 512 and leaves the block at 1024 to the next
  // loop.
  for (; at + 4 * kSplitBlock <= bytes; at += 4 * kSplitBlock) {
    Blocks<4>(tables, inputs, count, out, at);
  }
  // Relies on `bytes` being whole blocks, since a partial one would be read and written in full.
  for (; at < bytes; at += kSplitBlock) Blocks<1>(tables, inputs, count, out, at);
}

const Kernel kAvx512 = {"avx512", kNibbleTableSize, MakeNibbleTable, MultiplyAdd,
                        nullptr,  ToSplitAvx512,    FromSplitAvx512};

}  // namespace

// Hands out the kernel without asking the processor; AVX-512 F and BW must be established before
// its functions run.
const Kernel* Avx512Kernel() {
  return &kAvx512;
}

}  // namespace par2

#else

namespace par2 {
// Null means that this architecture has no such kernel.
const Kernel* Avx512Kernel() {
  return nullptr;
}
}  // namespace par2

#endif
