// The GFNI kernels: a product is four GF2P8AFFINEQB bit-matrix transforms per pair of vectors
// (low bytes to low and high, high bytes to low and high), on 32-byte vectors with AVX2 and on
// 64-byte vectors with AVX-512, four blocks per pass over the inputs.
#include "par2/KernelList.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstring>

#include "par2/KernelAvx2Layout.h"
#include "par2/KernelAvx512Layout.h"

// The two widths have targets of their own, so that the 32-byte kernel contains no AVX-512
// instructions and can run on processors without them.
#define VLIP_TARGET_256 __attribute__((target("avx2,gfni")))
#define VLIP_TARGET_512 __attribute__((target("avx512f,avx512bw,gfni")))

namespace par2 {
namespace {

// Reads one of the four 8-by-8 bit matrices, 8 bytes each, that make up a factor's table. The
// table is a byte pointer with no promise of alignment, so memcpy does the load. The callers take
// index 0 as low to low, 1 as high to low, 2 as low to high and 3 as high to high, and
// MakeAffineTable has to write them in that order.
inline int64_t Matrix(const uint8_t* table, int index) {
  int64_t matrix;
  std::memcpy(&matrix, table + 8 * index, sizeof matrix);
  return matrix;
}

// Adds the inputs into kBlocks consecutive blocks from byte `at`. Multiplying by a constant is
// linear over single bits, so it is a 16-by-16 bit matrix, used here as four 8-by-8 quarters: each
// result byte is the XOR of one transform of the low byte and one of the high byte. For the factor
// 1 the two straight quarters are identities and the crossed ones zero; for 0x0100 the low byte
// goes unchanged into the high one.
template <int kBlocks>
VLIP_TARGET_512 inline void Blocks512(const uint8_t* const* tables, const uint8_t* const* inputs,
                                      size_t count, uint8_t* out, size_t at) {
  __m512i lo[kBlocks];
  __m512i hi[kBlocks];
#pragma GCC unroll 4
  for (int b = 0; b < kBlocks; ++b) {
    lo[b] = _mm512_loadu_si512(out + at + b * kSplitBlock);
    hi[b] = _mm512_loadu_si512(out + at + b * kSplitBlock + 64);
  }
  for (size_t k = 0; k < count; ++k) {
    // The transform takes a separate matrix for every 8 bytes of data, so the same one is repeated
    // in all eight quadwords.
    const __m512i loToLo = _mm512_set1_epi64(Matrix(tables[k], 0));
    const __m512i hiToLo = _mm512_set1_epi64(Matrix(tables[k], 1));
    const __m512i loToHi = _mm512_set1_epi64(Matrix(tables[k], 2));
    const __m512i hiToHi = _mm512_set1_epi64(Matrix(tables[k], 3));
#pragma GCC unroll 4
    for (int b = 0; b < kBlocks; ++b) {
      const uint8_t* in = inputs[k] + at + b * kSplitBlock;
      __m512i l = _mm512_loadu_si512(in);
      __m512i h = _mm512_loadu_si512(in + 64);
      // 0x96 is the three-way XOR.
      lo[b] = _mm512_ternarylogic_epi64(lo[b], _mm512_gf2p8affine_epi64_epi8(l, loToLo, 0),
                                        _mm512_gf2p8affine_epi64_epi8(h, hiToLo, 0), 0x96);
      // The last argument of the transform is a constant XORed into each result byte; it has to be
      // 0 for a pure product.
      hi[b] = _mm512_ternarylogic_epi64(hi[b], _mm512_gf2p8affine_epi64_epi8(l, loToHi, 0),
                                        _mm512_gf2p8affine_epi64_epi8(h, hiToHi, 0), 0x96);
    }
  }
#pragma GCC unroll 4
  for (int b = 0; b < kBlocks; ++b) {
    _mm512_storeu_si512(out + at + b * kSplitBlock, lo[b]);
    _mm512_storeu_si512(out + at + b * kSplitBlock + 64, hi[b]);
  }
}

// The two-output form of Blocks512, with the output as the first index of the accumulators. Both
// outputs are loaded before either is stored, so outA and outB must be different buffers: if they
// were the same, the second store would overwrite the products of the first.
template <int kBlocks>
VLIP_TARGET_512 inline void TwoBlocks512(const uint8_t* const* tablesA,
                                         const uint8_t* const* tablesB,
                                         const uint8_t* const* inputs, size_t count, uint8_t* outA,
                                         uint8_t* outB, size_t at) {
  uint8_t* out[2] = {outA, outB};
  __m512i lo[2][kBlocks];
  __m512i hi[2][kBlocks];
#pragma GCC unroll 2
  for (int o = 0; o < 2; ++o) {
#pragma GCC unroll 4
    for (int b = 0; b < kBlocks; ++b) {
      lo[o][b] = _mm512_loadu_si512(out[o] + at + b * kSplitBlock);
      hi[o][b] = _mm512_loadu_si512(out[o] + at + b * kSplitBlock + 64);
    }
  }
  for (size_t k = 0; k < count; ++k) {
    const uint8_t* tables[2] = {tablesA[k], tablesB[k]};
    __m512i loToLo[2], hiToLo[2], loToHi[2], hiToHi[2];
#pragma GCC unroll 2
    // The two outputs have different factors for the same input, hence two sets of four matrices.
    for (int o = 0; o < 2; ++o) {
      loToLo[o] = _mm512_set1_epi64(Matrix(tables[o], 0));
      hiToLo[o] = _mm512_set1_epi64(Matrix(tables[o], 1));
      loToHi[o] = _mm512_set1_epi64(Matrix(tables[o], 2));
      hiToHi[o] = _mm512_set1_epi64(Matrix(tables[o], 3));
    }
#pragma GCC unroll 4
    for (int b = 0; b < kBlocks; ++b) {
      const uint8_t* in = inputs[k] + at + b * kSplitBlock;
      // These two loads serve both outputs, which is the saving over two calls of the single form.
      __m512i l = _mm512_loadu_si512(in);
      __m512i h = _mm512_loadu_si512(in + 64);
#pragma GCC unroll 2
      for (int o = 0; o < 2; ++o) {
        lo[o][b] =
            _mm512_ternarylogic_epi64(lo[o][b], _mm512_gf2p8affine_epi64_epi8(l, loToLo[o], 0),
                                      _mm512_gf2p8affine_epi64_epi8(h, hiToLo[o], 0), 0x96);
        hi[o][b] =
            _mm512_ternarylogic_epi64(hi[o][b], _mm512_gf2p8affine_epi64_epi8(l, loToHi[o], 0),
                                      _mm512_gf2p8affine_epi64_epi8(h, hiToHi[o], 0), 0x96);
      }
    }
  }
#pragma GCC unroll 2
  for (int o = 0; o < 2; ++o) {
#pragma GCC unroll 4
    for (int b = 0; b < kBlocks; ++b) {
      _mm512_storeu_si512(out[o] + at + b * kSplitBlock, lo[o][b]);
      _mm512_storeu_si512(out[o] + at + b * kSplitBlock + 64, hi[o][b]);
    }
  }
}

// Two outputs of four blocks each take sixteen accumulators, eight matrices and the two vectors
// of an input: the thirty-two registers, each input loaded once for both.
VLIP_TARGET_512 void MultiplyAddTwo512(const uint8_t* const* tablesA, const uint8_t* const* tablesB,
                                       const uint8_t* const* inputs, size_t count, uint8_t* outA,
                                       uint8_t* outB, size_t bytes) {
  size_t at = 0;
  // Five blocks, 640 bytes, take one pass here at 0 and one single-block pass at 512.
  for (; at + 4 * kSplitBlock <= bytes; at += 4 * kSplitBlock) {
    TwoBlocks512<4>(tablesA, tablesB, inputs, count, outA, outB, at);
  }
  for (; at < bytes; at += kSplitBlock) {
    TwoBlocks512<1>(tablesA, tablesB, inputs, count, outA, outB, at);
  }
}

// Takes the same tables and layout as MultiplyAddTwo512 and gives the same bytes per output, so an
// output without a partner can go through here.
VLIP_TARGET_512 void MultiplyAdd512(const uint8_t* const* tables, const uint8_t* const* inputs,
                                    size_t count, uint8_t* out, size_t bytes) {
  size_t at = 0;
  for (; at + 4 * kSplitBlock <= bytes; at += 4 * kSplitBlock) {
    Blocks512<4>(tables, inputs, count, out, at);
  }
  // The one to three blocks left over go singly; `bytes` must be whole blocks, as each pass writes
  // 128 bytes.
  for (; at < bytes; at += kSplitBlock) Blocks512<1>(tables, inputs, count, out, at);
}

// Two blocks of 32-byte vectors at a time: eight accumulators, four matrices and the inputs
// fit the sixteen registers.
VLIP_TARGET_256 void MultiplyAdd256(const uint8_t* const* tables, const uint8_t* const* inputs,
                                    size_t count, uint8_t* out, size_t bytes) {
  // The vectors numbered 0 hold the low and high bytes of words 0 to 31 of the block, those
  // numbered 1 of words 32 to 63. They stay in registers until every input has been added.
  for (size_t at = 0; at < bytes; at += kSplitBlock) {
    uint8_t* o = out + at;
    __m256i lo0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o));
    __m256i lo1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + 32));
    __m256i hi0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + 64));
    __m256i hi1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + 96));
    for (size_t k = 0; k < count; ++k) {
      // Made once per input and used for both halves of the block.
      const __m256i loToLo = _mm256_set1_epi64x(Matrix(tables[k], 0));
      const __m256i hiToLo = _mm256_set1_epi64x(Matrix(tables[k], 1));
      const __m256i loToHi = _mm256_set1_epi64x(Matrix(tables[k], 2));
      const __m256i hiToHi = _mm256_set1_epi64x(Matrix(tables[k], 3));
      const uint8_t* in = inputs[k] + at;
      __m256i l0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
      __m256i l1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
      __m256i h0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 64));
      __m256i h1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 96));
      // AVX2 has no three-way XOR, so the two partial products are combined first and then added
      // to the accumulator.
      lo0 = _mm256_xor_si256(lo0, _mm256_xor_si256(_mm256_gf2p8affine_epi64_epi8(l0, loToLo, 0),
                                                   _mm256_gf2p8affine_epi64_epi8(h0, hiToLo, 0)));
      lo1 = _mm256_xor_si256(lo1, _mm256_xor_si256(_mm256_gf2p8affine_epi64_epi8(l1, loToLo, 0),
                                                   _mm256_gf2p8affine_epi64_epi8(h1, hiToLo, 0)));
      hi0 = _mm256_xor_si256(hi0, _mm256_xor_si256(_mm256_gf2p8affine_epi64_epi8(l0, loToHi, 0),
                                                   _mm256_gf2p8affine_epi64_epi8(h0, hiToHi, 0)));
      hi1 = _mm256_xor_si256(hi1, _mm256_xor_si256(_mm256_gf2p8affine_epi64_epi8(l1, loToHi, 0),
                                                   _mm256_gf2p8affine_epi64_epi8(h1, hiToHi, 0)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), lo0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), lo1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 64), hi0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 96), hi1);
  }
}

// Only the products need GFNI; the conversions are those of the plain AVX2 kernel. The null leaves
// out the two-output form, whose eight matrices alone would take half of the sixteen registers.
const Kernel kAvx2Gfni = {"avx2-gfni", kAffineTableSize, MakeAffineTable, MultiplyAdd256,
                          nullptr,     ToSplitAvx2,      FromSplitAvx2};
const Kernel kAvx512Gfni = {"avx512-gfni",     kAffineTableSize, MakeAffineTable, MultiplyAdd512,
                            MultiplyAddTwo512, ToSplitAvx512,    FromSplitAvx512};

}  // namespace

// The address is returned whatever the processor; AVX2 and GFNI must both be present before the
// kernel's functions are called.
const Kernel* Avx2GfniKernel() {
  return &kAvx2Gfni;
}
// As above, but the functions need AVX-512 F and BW together with GFNI.
const Kernel* Avx512GfniKernel() {
  return &kAvx512Gfni;
}

}  // namespace par2

#else

namespace par2 {
// Without x86 both GFNI kernels are reported as null, so that callers need no architecture test of
// their own.
const Kernel* Avx2GfniKernel() {
  return nullptr;
}
const Kernel* Avx512GfniKernel() {
  return nullptr;
}
}  // namespace par2

#endif
