/*
 * Plans one file without recovery slices, then volumes whose slice counts double until the last
 * takes what is left. Exponents run on from 0, so each slice lands in exactly one volume.
 */
#include "par2/VolumePlan.h"

#include <algorithm>

namespace par2 {
namespace {

std::string Padded(uint32_t value, size_t width) {
  std::string digits = std::to_string(value);
  return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// The slice counts of the volumes when the doubling starts at `first`.
std::vector<uint32_t> Counts(uint32_t total, uint32_t first) {
  std::vector<uint32_t> counts;
  // 64 bits wide, since a doubling that wrapped to 0 would never use up what is left.
  uint64_t next = first;
  for (uint32_t left = total; left > 0;) {
    uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(next, left));
    counts.push_back(count);
    left -= count;
    next *= 2;
  }
  return counts;
}

}  // namespace

std::vector<RecoveryFile> PlanVolumes(const std::string& prefix, uint32_t recoverySlices,
                                      uint64_t sliceSize, uint64_t criticalBytes) {
  std::vector<RecoveryFile> files{{prefix + ".par2", 0, 0}};
  if (recoverySlices == 0) return files;
  const uint64_t recoveryBytes = uint64_t{recoverySlices} * sliceSize;
  uint32_t first = 1;
  std::vector<uint32_t> counts = Counts(recoverySlices, first);
  // Raises the start until criticalBytes per volume total at most a quarter of the recovery data,
  // or one volume remains. For 100 slices, start 1 gives 1, 2, 4, 8, 16, 32, 37; start 2 gives 2,
  // 4, 8, 16, 32, 38.
  while (counts.size() > 1 && counts.size() * criticalBytes * 4 > recoveryBytes) {
    first *= 2;
    counts = Counts(recoverySlices, first);
  }
  // Every exponent is below the total, so the total's digits are wide enough and names sort by
  // exponent.
  const size_t firstWidth = std::to_string(recoverySlices).size();
  const size_t countWidth = std::to_string(*std::max_element(counts.begin(), counts.end())).size();
  uint32_t exponent = 0;
  for (uint32_t count : counts) {
    files.push_back(
        {prefix + ".vol" + Padded(exponent, firstWidth) + "+" + Padded(count, countWidth) + ".par2",
         exponent, count});
    exponent += count;
  }
  return files;
}

}  // namespace par2
