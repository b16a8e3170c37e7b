// Arithmetic in GF(2^16) as PAR2 2.0 fixes it: the field made by the generator polynomial
// x^16 + x^12 + x^3 + x + 1 (0x1100B), with 2 as the primitive element. Addition is XOR; the
// functions here multiply, divide and raise single elements. Whole slices are multiplied by the
// kernels (par2/Kernel.h), which are checked against these.
#pragma once

#include <cstdint>

namespace par2 {

using Gf = uint16_t;

constexpr uint32_t kGeneratorPolynomial = 0x1100B;
// The order of the multiplicative group: every non-zero element raised to it gives 1.
constexpr uint32_t kGroupOrder = 65535;
// The most input slices a set can have: the number of input constants (2^n with n not a
// multiple of 3, 5, 17 or 257) below the group's order.
constexpr uint32_t kMaxInputSlices = 32768;

Gf GfMultiply(Gf a, Gf b);
// a / b; `b` must not be 0.
Gf GfDivide(Gf a, Gf b);
// 1 / a; `a` must not be 0.
Gf GfInverse(Gf a);
// `base` raised to `exponent` (0^0 = 1).
Gf GfPower(Gf base, uint32_t exponent);
// The discrete logarithm of `a` to the base 2, in [0, 65535); `a` must not be 0.
uint32_t GfLog(Gf a);
// 2 raised to `exponent`.
Gf GfExp(uint32_t exponent);

// The constant of input slice `index` (0-based, in the set's order of slices, index below
// kMaxInputSlices): 2^n for the index-th exponent n >= 1 that is not a multiple of 3, 5, 17 or
// 257. Such constants have the full order 65535, which keeps the code's matrices invertible.
Gf InputConstant(uint32_t index);
// The factor by which input slice `index` enters the recovery slice of `exponent`:
// InputConstant(index) raised to `exponent`.
Gf RecoveryFactor(uint32_t index, uint32_t exponent);

}  // namespace par2
