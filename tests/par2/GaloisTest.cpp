// The field's arithmetic: its laws over many elements, and values that PAR2 2.0 fixes.
#include <gtest/gtest.h>

#include <random>

#include "par2/Galois.h"

namespace par2 {
namespace {

// The reference: shift-and-add multiplication reduced by the generator polynomial.
Gf SlowMultiply(Gf a, Gf b) {
  // Two 16-bit factors give a product without carries of at most 31 bits, so it fits 32 bits
  // before it is reduced.
  uint32_t product = 0;
  for (int bit = 0; bit < 16; ++bit) {
    if (b >> bit & 1) product ^= static_cast<uint32_t>(a) << bit;
  }
  // This goes from the top bit down because each XOR clears its own bit but may set lower ones,
  // which later steps must still see. 0x8000 times 2 leaves only bit 16, and one step turns that
  // into 0x100B.
  for (int bit = 31; bit >= 16; --bit) {
    if (product >> bit & 1) product ^= kGeneratorPolynomial << (bit - 16);
  }
  return static_cast<Gf>(product);
}

TEST(GaloisTest, MultiplyAgreesWithShiftAndAddAndKeepsTheFieldLaws) {
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    Gf a = static_cast<Gf>(random());
    Gf b = static_cast<Gf>(random());
    Gf c = static_cast<Gf>(random());
    ASSERT_EQ(GfMultiply(a, b), SlowMultiply(a, b)) << a << " * " << b;
    ASSERT_EQ(GfMultiply(a, b), GfMultiply(b, a));
    ASSERT_EQ(GfMultiply(GfMultiply(a, b), c), GfMultiply(a, GfMultiply(b, c)));
    ASSERT_EQ(GfMultiply(a, b ^ c), GfMultiply(a, b) ^ GfMultiply(a, c));
    // Zero has no inverse, so division and inverse are checked only for other divisors.
    if (b != 0) {
      ASSERT_EQ(GfMultiply(GfDivide(a, b), b), a);
      ASSERT_EQ(GfMultiply(b, GfInverse(b)), 1);
    }
  }
  EXPECT_EQ(GfMultiply(0, 1234), 0);
  EXPECT_EQ(GfMultiply(1, 1234), 1234);
}

TEST(GaloisTest, KnownValues) {
  // x^16 reduces to x^12 + x^3 + x + 1.
  EXPECT_EQ(GfMultiply(0x8000, 2), 0x100B);
  EXPECT_EQ(GfExp(16), 0x100B);
  EXPECT_EQ(GfLog(0x100B), 16u);
  EXPECT_EQ(GfExp(kGroupOrder), 1);
  EXPECT_EQ(GfPower(0, 0), 1);
  EXPECT_EQ(GfPower(0, 5), 0);
  EXPECT_EQ(GfPower(3, kGroupOrder), 1);
  EXPECT_EQ(GfPower(3, 3), GfMultiply(3, GfMultiply(3, 3)));
  // The first input constants as the PAR2 specification lists them.
  const Gf first[] = {2, 4, 16, 128, 256, 2048, 8192, 16384, 4107, 32856, 17132};
  for (uint32_t i = 0; i < sizeof first / sizeof first[0]; ++i) {
    EXPECT_EQ(InputConstant(i), first[i]) << i;
  }
}

TEST(GaloisTest, InputConstantsAreDistinctOfFullOrderAndGiveTheRecoveryFactors) {
  std::vector<bool> seen(65536);
  for (uint32_t i = 0; i < kMaxInputSlices; ++i) {
    Gf c = InputConstant(i);
    ASSERT_FALSE(seen[c]) << i;
    seen[c] = true;
    // The 65535 nonzero elements form a cyclic group, and 65535 is 3 * 5 * 17 * 257. An element
    // has full order only when its logarithm shares none of these factors. So 8, with logarithm 3,
    // is missing from the list above between 4 and 16.
    uint32_t log = GfLog(c);
    for (uint32_t p : {3u, 5u, 17u, 257u}) ASSERT_NE(log % p, 0u) << i;
  }
  EXPECT_EQ(RecoveryFactor(5, 0), 1);
  EXPECT_EQ(RecoveryFactor(5, 1), InputConstant(5));
  EXPECT_EQ(RecoveryFactor(32767, 40000), GfPower(InputConstant(32767), 40000));
}

}  // namespace
}  // namespace par2
