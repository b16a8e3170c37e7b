// The portable kernel, plain C++ for any processor, and the table makers of all kernels.
#include <cstring>

#include "par2/KernelList.h"

namespace par2 {

void BitProducts(Gf factor, Gf product[16]) {
  uint32_t value = factor;
  for (int m = 0; m < 16; ++m) {
    product[m] = static_cast<Gf>(value);
    value <<= 1;
    if (value & 0x10000) value ^= kGeneratorPolynomial;
  }
}

void MakeNibbleTable(Gf factor, uint8_t* table) {
  Gf product[16];
  BitProducts(factor, product);
  for (int q = 0; q < 4; ++q) {
    for (int n = 0; n < 16; ++n) {
      Gf sum = 0;
      for (int bit = 0; bit < 4; ++bit) {
        if (n & (1 << bit)) sum ^= product[4 * q + bit];
      }
      table[16 * q + n] = static_cast<uint8_t>(sum);
      table[64 + 16 * q + n] = static_cast<uint8_t>(sum >> 8);
    }
  }
}

namespace {

// The transpose of an 8x8 bit matrix held in a 64-bit word, byte r being row r: three rounds
// of swapping blocks across the diagonal.
uint64_t Transpose8x8(uint64_t x) {
  uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  return x ^ t ^ (t << 28);
}

}  // namespace

void MakeAffineTable(Gf factor, uint8_t* table) {
  Gf product[16];
  BitProducts(factor, product);
  // Matrix (in, out): bit i of the output byte is the parity of row byte 7 - i ANDed with the
  // input byte. With byte m of `columns` the output byte that input bit m gives, the transpose
  // has in byte i the input bits that reach output bit i: the rows, in reverse order.
  for (int in = 0; in < 2; ++in) {
    for (int out = 0; out < 2; ++out) {
      uint64_t columns = 0;
      for (int m = 0; m < 8; ++m) {
        columns |= uint64_t{static_cast<uint8_t>(product[8 * in + m] >> (8 * out))} << (8 * m);
      }
      const uint64_t rows = Transpose8x8(columns);
      uint8_t* matrix = table + 8 * (2 * out + in);
      for (int i = 0; i < 8; ++i) matrix[7 - i] = static_cast<uint8_t>(rows >> (8 * i));
    }
  }
}

namespace {

// Two tables of 256 words: the products of the low byte and of the high byte.
constexpr size_t kPortableTableSize = 2 * 256 * sizeof(Gf);

void MakePortableTable(Gf factor, uint8_t* table) {
  Gf product[16];
  BitProducts(factor, product);
  Gf low[256];
  Gf high[256];
  low[0] = high[0] = 0;
  for (int b = 1; b < 256; ++b) {
    int bit = __builtin_ctz(static_cast<unsigned>(b));
    low[b] = low[b & (b - 1)] ^ product[bit];
    high[b] = high[b & (b - 1)] ^ product[8 + bit];
  }
  std::memcpy(table, low, sizeof low);
  std::memcpy(table + sizeof low, high, sizeof high);
}

void MultiplyAddPortable(const uint8_t* const* tables, const uint8_t* const* inputs, size_t count,
                         uint8_t* out, size_t bytes) {
  for (size_t k = 0; k < count; ++k) {
    Gf low[256];
    Gf high[256];
    std::memcpy(low, tables[k], sizeof low);
    std::memcpy(high, tables[k] + sizeof low, sizeof high);
    const uint8_t* in = inputs[k];
    for (size_t at = 0; at < bytes; at += kSplitBlock) {
      for (size_t i = 0; i < kWordsPerBlock; ++i) {
        Gf product = low[in[at + i]] ^ high[in[at + kWordsPerBlock + i]];
        out[at + i] ^= static_cast<uint8_t>(product);
        out[at + kWordsPerBlock + i] ^= static_cast<uint8_t>(product >> 8);
      }
    }
  }
}

void ToSplitPortable(const uint8_t* in, uint8_t* out, size_t blocks) {
  uint8_t block[kSplitBlock];
  for (size_t b = 0; b < blocks; ++b, in += kSplitBlock, out += kSplitBlock) {
    for (size_t i = 0; i < kWordsPerBlock; ++i) {
      block[i] = in[2 * i];
      block[kWordsPerBlock + i] = in[2 * i + 1];
    }
    std::memcpy(out, block, kSplitBlock);
  }
}

void FromSplitPortable(const uint8_t* in, uint8_t* out, size_t blocks) {
  uint8_t block[kSplitBlock];
  for (size_t b = 0; b < blocks; ++b, in += kSplitBlock, out += kSplitBlock) {
    for (size_t i = 0; i < kWordsPerBlock; ++i) {
      block[2 * i] = in[i];
      block[2 * i + 1] = in[kWordsPerBlock + i];
    }
    std::memcpy(out, block, kSplitBlock);
  }
}

const Kernel kPortable = {"portable", kPortableTableSize, MakePortableTable, MultiplyAddPortable,
                          nullptr,    ToSplitPortable,    FromSplitPortable};

}  // namespace

const Kernel& PortableKernel() {
  return kPortable;
}

}  // namespace par2
