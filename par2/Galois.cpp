/*
 * Turns multiplication and division in the field into adding and subtracting logarithms, and
 * powers into multiplying them modulo 65535, so that an operation is a few table reads. The tables
 * are built on first use and only read afterwards, so threads can share them.
 */
#include "par2/Galois.h"

namespace par2 {
namespace {

// Logarithm and antilogarithm tables, and the exponents of the input constants, built once.
struct Tables {
  uint16_t log[65536];
  uint16_t exp[2 * kGroupOrder];  // doubled, so that a sum of two logarithms needs no reduction
  uint16_t inputLog[kMaxInputSlices];

  Tables() {
    uint32_t value = 1;
    for (uint32_t n = 0; n < kGroupOrder; ++n) {
      exp[n] = exp[n + kGroupOrder] = static_cast<uint16_t>(value);
      log[value] = static_cast<uint16_t>(n);
      value <<= 1;
      // Brings the doubled value back below 2^16: 0x8000 becomes 0x10000, and the XOR leaves
      // 0x100B.
      if (value & 0x10000) value ^= kGeneratorPolynomial;
    }
    log[0] = 0;  // never read: callers test for 0 first
    uint32_t count = 0;
    for (uint32_t n = 1; count < kMaxInputSlices; ++n) {
      // The exponents kept begin 1, 2, 4, 7, 8, 11.
      if (n % 3 != 0 && n % 5 != 0 && n % 17 != 0 && n % 257 != 0) {
        inputLog[count++] = static_cast<uint16_t>(n);
      }
    }
  }
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

Gf GfMultiply(Gf a, Gf b) {
  if (a == 0 || b == 0) return 0;
  const Tables& t = TheTables();
  return t.exp[t.log[a] + t.log[b]];
}

Gf GfDivide(Gf a, Gf b) {
  if (a == 0) return 0;
  const Tables& t = TheTables();
  // Adding the group's order keeps the index from going negative: 1 / 2 has logarithms 0 and 1 and
  // reads exp[65534].
  return t.exp[t.log[a] + kGroupOrder - t.log[b]];
}

Gf GfInverse(Gf a) {
  return GfDivide(1, a);
}

Gf GfPower(Gf base, uint32_t exponent) {
  if (exponent == 0) return 1;
  if (base == 0) return 0;
  const Tables& t = TheTables();
  // The product can exceed 32 bits, hence the wider type before the reduction.
  return t.exp[(static_cast<uint64_t>(t.log[base]) * exponent) % kGroupOrder];
}

uint32_t GfLog(Gf a) {
  return TheTables().log[a];
}

Gf GfExp(uint32_t exponent) {
  return TheTables().exp[exponent % kGroupOrder];
}

Gf InputConstant(uint32_t index) {
  return TheTables().exp[TheTables().inputLog[index]];
}

Gf RecoveryFactor(uint32_t index, uint32_t exponent) {
  const Tables& t = TheTables();
  return t.exp[(static_cast<uint64_t>(t.inputLog[index]) * exponent) % kGroupOrder];
}

}  // namespace par2
