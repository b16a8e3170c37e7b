// Which kernels this processor can run, checked once, and the conversions of data of any length.
#include <cstring>

#include "par2/KernelList.h"

namespace par2 {
namespace {

// A name not listed gives false, as does every name on other processor families.
bool Supports(const char* name) {
#if defined(__x86_64__) || defined(__i386__)
  // The checks include the operating system's support for the wider registers (XGETBV).
  __builtin_cpu_init();
  if (!std::strcmp(name, "ssse3")) return __builtin_cpu_supports("ssse3");
  if (!std::strcmp(name, "avx2")) return __builtin_cpu_supports("avx2");
  // Stands for two features that must both be present: the 512-bit foundation and the byte and
  // word operations.
  if (!std::strcmp(name, "avx512")) {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  }
  if (!std::strcmp(name, "gfni")) return __builtin_cpu_supports("gfni");
#else
  (void)name;
#endif
  return false;
}

// The order is the preference, since BestKernel takes the front. The portable kernel goes in last
// and unchecked, so the list is never empty.
std::vector<const Kernel*> FindKernels() {
  std::vector<const Kernel*> found;
  auto add = [&](const Kernel* kernel, bool usable) {
    if (kernel && usable) found.push_back(kernel);
  };
  add(Avx512GfniKernel(), Supports("avx512") && Supports("gfni"));
  add(Avx2GfniKernel(), Supports("avx2") && Supports("gfni"));
  add(Avx512Kernel(), Supports("avx512"));
  add(Avx2Kernel(), Supports("avx2"));
  add(Ssse3Kernel(), Supports("ssse3"));
  found.push_back(&PortableKernel());
  return found;
}

}  // namespace

// Built on the first call, once even if several threads arrive together.
const std::vector<const Kernel*>& AvailableKernels() {
  static const std::vector<const Kernel*> kernels = FindKernels();
  return kernels;
}

const Kernel& BestKernel() {
  return *AvailableKernels().front();
}

// Null also for a real kernel that this processor cannot run.
const Kernel* KernelNamed(const std::string& name) {
  for (const Kernel* kernel : AvailableKernels()) {
    if (name == kernel->name) return kernel;
  }
  return nullptr;
}

// `out` needs room for `bytes` rounded up to whole blocks. With blocks of 128, 300 bytes make two
// whole blocks and a rest of 44, padded with zeros, so 384 bytes are written.
void ToSplit(const Kernel& kernel, const void* in, size_t bytes, uint8_t* out) {
  const size_t whole = bytes / kSplitBlock;
  kernel.toSplit(static_cast<const uint8_t*>(in), out, whole);
  const size_t rest = bytes % kSplitBlock;
  if (rest == 0) return;
  uint8_t block[kSplitBlock] = {};
  std::memcpy(block, static_cast<const uint8_t*>(in) + whole * kSplitBlock, rest);
  kernel.toSplit(block, out + whole * kSplitBlock, 1);
}

// Writes exactly `bytes` bytes, but `in` must hold the last block in full, because it is converted
// whole in a local buffer.
void FromSplit(const Kernel& kernel, const uint8_t* in, size_t bytes, void* out) {
  const size_t whole = bytes / kSplitBlock;
  kernel.fromSplit(in, static_cast<uint8_t*>(out), whole);
  const size_t rest = bytes % kSplitBlock;
  if (rest == 0) return;
  uint8_t block[kSplitBlock];
  kernel.fromSplit(in + whole * kSplitBlock, block, 1);
  std::memcpy(static_cast<uint8_t*>(out) + whole * kSplitBlock, block, rest);
}

}  // namespace par2
