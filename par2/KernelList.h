// The kernels of par2/Kernel.h, each in a source file of its own compiled for its instruction
// set. A getter gives null where its kernel is not built (a processor family without it); the
// selection checks at run time what the processor can run.
#pragma once

#include "par2/Kernel.h"

namespace par2 {

const Kernel* Ssse3Kernel();
const Kernel* Avx2Kernel();
const Kernel* Avx512Kernel();
const Kernel* Avx2GfniKernel();
const Kernel* Avx512GfniKernel();

// The tables shared by the kernels: the products of `factor` with the 16 single bits of a
// word, product[m] = factor * 2^m.
void BitProducts(Gf factor, Gf product[16]);
// The PSHUFB kernels' tables (128 bytes): for each nibble q of a word (low nibble of the low
// byte first), 16 bytes of the low bytes of factor * (n << 4q) for n = 0..15, then the same for
// the high bytes.
void MakeNibbleTable(Gf factor, uint8_t* table);
constexpr size_t kNibbleTableSize = 128;
// The GFNI kernels' tables (32 bytes): four 8x8 bit matrices as GF2P8AFFINEQB takes them, for
// low byte to low byte, high to low, low to high and high to high.
void MakeAffineTable(Gf factor, uint8_t* table);
constexpr size_t kAffineTableSize = 32;

}  // namespace par2
