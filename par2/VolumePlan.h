// The recovery files of a set, as par2cmdline names and sizes them by default: an index file
// PREFIX.par2 without recovery slices, and volumes PREFIX.volFIRST+COUNT.par2 whose counts
// double (1, 2, 4, ...; the last takes what is left), FIRST the first exponent and COUNT the
// number of slices, both padded with zeros to the width of the largest. Every file carries the
// critical packets (main, file descriptions, slice checksums) and the creator, so that any one
// file describes the whole set. When those packets are large beside the recovery data (many
// small files), the doubling starts at more than 1 slice so that their copies cost at most a
// quarter of the recovery data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace par2 {

struct RecoveryFile {
  std::string name;
  uint32_t firstExponent = 0;
  uint32_t slices = 0;  // 0 for the index file
};

// The files for `recoverySlices` slices of `sliceSize` bytes (exponents 0 up), the index first,
// named after `prefix`; `criticalBytes` is what the packets every file repeats take.
std::vector<RecoveryFile> PlanVolumes(const std::string& prefix, uint32_t recoverySlices,
                                      uint64_t sliceSize, uint64_t criticalBytes);

}  // namespace par2
