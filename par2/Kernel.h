// Multiplying whole slices by constants in GF(2^16), the work that making recovery data and
// repairing from it consists of: out ^= f_1 * in_1 ^ f_2 * in_2 ^ ... over every 16-bit word.
//
// The kernels work on a layout of their own, the split layout: blocks of kSplitBlock bytes,
// each holding the low bytes of 64 consecutive little-endian words, then their high bytes. In it
// a product is a few byte shuffles (PSHUFB) or affine transforms (GFNI) per vector with no
// unpacking, and since data is converted once into it and once out of it while each input is
// multiplied by many factors, the conversion costs little. Every kernel uses the same layout,
// so data converted by one can be used by another.
//
// One kernel per instruction set; which ones this processor can run is checked at run time,
// and the portable one runs anywhere and is what the others are tested against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "par2/Galois.h"

namespace par2 {

constexpr size_t kSplitBlock = 128;
constexpr size_t kWordsPerBlock = kSplitBlock / 2;

// Bytes of split layout that hold `bytes` bytes of normal layout: whole blocks.
constexpr size_t SplitBytes(uint64_t bytes) {
  return static_cast<size_t>((bytes + kSplitBlock - 1) / kSplitBlock * kSplitBlock);
}

// The largest tableSize of any kernel.
constexpr size_t kMaxTableSize = 1024;

struct Kernel {
  const char* name;
  size_t tableSize;  // bytes of the tables for one factor
  // Fills the tableSize bytes at `table` for multiplying by `factor`.
  void (*makeTable)(Gf factor, uint8_t* table);
  // out ^= the sum of factor_k * inputs[k] for k < count, over `bytes` bytes (whole blocks) of
  // split layout; tables[k] holds the tables of factor_k. No alignment is needed.
  void (*multiplyAdd)(const uint8_t* const* tables, const uint8_t* const* inputs, size_t count,
                      uint8_t* out, size_t bytes);
  // The same for two outputs at once, each input read once for both (twice the products per
  // load); null where the kernel has no such form, and two calls of multiplyAdd serve.
  void (*multiplyAddTwo)(const uint8_t* const* tablesA, const uint8_t* const* tablesB,
                         const uint8_t* const* inputs, size_t count, uint8_t* outA, uint8_t* outB,
                         size_t bytes);
  // Convert `blocks` whole blocks from normal to split layout and back; `in` and `out` may be
  // the same buffer.
  void (*toSplit)(const uint8_t* in, uint8_t* out, size_t blocks);
  void (*fromSplit)(const uint8_t* in, uint8_t* out, size_t blocks);
};

const Kernel& PortableKernel();
// Every kernel this processor can run, fastest first; the portable one is last.
const std::vector<const Kernel*>& AvailableKernels();
// The fastest kernel this processor can run: the one the library uses.
const Kernel& BestKernel();
// The available kernel called `name`, or null.
const Kernel* KernelNamed(const std::string& name);

// Converts `bytes` bytes of normal layout at `in` (any length and alignment) into split layout
// at `out`, which has room for SplitBytes(bytes); the rest of the last block becomes zero.
void ToSplit(const Kernel& kernel, const void* in, size_t bytes, uint8_t* out);
// Converts split layout at `in` back and stores its first `bytes` bytes at `out`.
void FromSplit(const Kernel& kernel, const uint8_t* in, size_t bytes, void* out);

}  // namespace par2
