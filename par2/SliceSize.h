// How a set is cut into slices, and how many recovery slices a share of redundancy takes.
//
// The rule for the slice size: about kTargetSlices slices over the whole set, each file (a
// segment) cut into the same whole number of slices, so that a lost segment costs exactly its
// own slices and no slice is shared between a loss and an intact neighbour. With n files each
// gets k = max(1, kTargetSlices / n) slices: the slice size is the size of the second largest
// file / k, rounded up to a multiple of 4, so that a set's first segment, larger than the
// others by its header, takes one slice more, and the others exactly k (with k = 1 a segment is
// one whole slice, whose MD5 is the segment's own). When the largest is more than twice the
// second, or that would make more slices than PAR2 allows, the largest file is cut into k
// instead, and every other file, no larger, takes at most k. So a set has at most
// max(n, kTargetSlices) + k slices: 9999 segments give at most 10,000, well within the 32,768
// that PAR2 allows. kTargetSlices trades the Galois-field work, which grows with the number of
// slices (for a set of B bytes and a share p it is p * slices * B multiplications), against
// granularity: scattered damage costs a whole slice per damaged spot, so 2000 slices at 10%
// repair up to 200 such spots. 2000 is also what par2cmdline takes by default. Slices are no
// smaller than kMinSliceSize unless the largest file is (then that file is one slice): packet
// headers and checksums cost about 100 bytes per slice and file.
#pragma once

#include <cstdint>
#include <vector>

namespace par2 {

constexpr uint32_t kTargetSlices = 2000;
constexpr uint64_t kMinSliceSize = 4096;

// The slices of a file of `size` bytes: its size / sliceSize, rounded up.
uint64_t SliceCount(uint64_t size, uint64_t sliceSize);

// The slice size for files of `sizes` by the rule above; 0 when the files are too many for
// PAR2 (more than 32,768).
uint64_t ChooseSliceSize(const std::vector<uint64_t>& sizes);

// The recovery slices for `percent` (1 to 100) of `inputSlices`: enough that losing that share
// of the slices (of the files, when each has the same count) can be repaired, rounded up, at
// least 1.
uint32_t RecoverySliceCount(uint32_t inputSlices, unsigned percent);

}  // namespace par2
