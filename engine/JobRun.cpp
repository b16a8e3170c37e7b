/*
 * Frames the progress bar, turns copied bytes into its percentage, and hands titles between
 * threads under a lock.
 */
#include "engine/JobRun.h"

void StatusTitle::Publish(const std::string& first, const std::string& second) {
  std::string text = first + second;
  std::lock_guard<std::mutex> hold(lock_);
  // The old text is freed after the lock is released, so readers wait only for a swap.
  text_.swap(text);
}

std::string StatusTitle::Text() const {
  std::lock_guard<std::mutex> hold(lock_);
  return text_;
}

void JobRun::StartSegments(uint32_t loopSegments, bool separateLast) {
  segmentShare = kPercentScale / (loopSegments + 1);
  progressTotal = separateLast ? loopSegments + 1 : loopSegments;
  segmentIndex = 0;
  progressPercent = 0;
}

uint32_t SegmentProgress(const JobRun& run, uint32_t done, uint32_t payloadSize) {
  if (run.progressTotal == 0 || payloadSize == 0) return 0;
  // Needs segmentIndex of at least 1: 0 would wrap the subtraction.
  uint32_t base = ((run.segmentIndex - 1) * kPercentScale) / run.progressTotal;
  // The product is formed in 64 bits: done × 100 overflows 32 bits above 42,949,672 bytes.
  uint64_t share = (uint64_t{done} * kPercentScale) / payloadSize;
  // After StartSegments(3, false), segment 2 half copied gives 33 + 25 * 50 / 100 = 45.
  uint64_t percent = base + (run.segmentShare * share) / kPercentScale;
  return percent >= 100 ? 99 : static_cast<uint32_t>(percent);
}
