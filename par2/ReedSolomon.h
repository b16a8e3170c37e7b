// The Reed-Solomon code of PAR2 2.0. Input slice i (in the set's order) has the constant c_i
// (InputConstant); the recovery slice of exponent e is the sum over all input slices of
// c_i^e * slice_i, word by word.
//
// Encoding is a CombineStep with the factors EncodingFactors gives. Repair solves for the
// missing slices: with D the missing ones and E a set of |D| recovery exponents,
//   rec_e + sum over present i of c_i^e * slice_i = sum over missing d of c_d^e * slice_d,
// so the left sides (which a CombineStep makes, starting from the recovery slices) times the
// inverse of the matrix (c_d^e) give the missing slices.
#pragma once

#include <cstdint>
#include <vector>

#include "par2/Executor.h"
#include "par2/Galois.h"

namespace par2 {

// The factors of a CombineStep that adds the input slices `slices` (their indices in the set)
// into the recovery slices of `exponents`: factors[j * slices.size() + k] is the factor of
// slice k in recovery slice j.
std::vector<Gf> EncodingFactors(const std::vector<uint32_t>& slices,
                                const std::vector<uint32_t>& exponents);

struct RepairMatrix {
  // The recovery slices to use, one per missing slice, in the order of the matrix's columns.
  std::vector<uint32_t> exponents;
  // missing[d] = sum over r of factors[d * exponents.size() + r] * left_side[r].
  std::vector<Gf> factors;
};

// Chooses recovery slices among `available` (distinct exponents below 65535, preferred first)
// that determine the input slices `missing`, and inverts their matrix by Gaussian elimination
// over GF(2^16), its row operations run through `executor`. False when no choice among them
// gives an invertible matrix (too few, or linearly dependent).
bool SolveMissing(const std::vector<uint32_t>& missing, const std::vector<uint32_t>& available,
                  const Executor& executor, RepairMatrix* matrix);

}  // namespace par2
