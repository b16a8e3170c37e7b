// A running job's own state: its counters, the segment in work, the words it shares with the
// progress display, and its transfer buffer. The front end makes one per job and hands it to the
// split or the join with the job's options; the progress display (its own thread) reads it while
// the job runs. Nothing in it is an option: the options stay in JobOptions, unchanged.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/TransferBuffer.h"

// The scale of the progress arithmetic: `progressPercent` runs from 0 to it.
constexpr uint32_t kPercentScale = 100;

// The job's status title ("Vlipping File 3", "UnVlipping repo0003.vlp", "Finished"): the progress
// window's line 1. The job publishes a whole title in one step and the display reads one in one
// step, under a lock, so that no half-written title is ever shown.
class StatusTitle {
 public:
  void Publish(const std::string& first, const std::string& second = std::string());
  std::string Text() const;

 private:
  mutable std::mutex lock_;
  std::string text_;
};

struct JobRun {
  // The progress bar's frame for `loopSegments` segments copied one after another and, when
  // `separateLast`, one more after them: each spans 100 / (loopSegments + 1) percent points
  // (integer division), and the bar is divided among loopSegments (+ 1) segments. Sets the bar to
  // 0 and no segment in work. A split counts its separate last segment apart; a join counts the
  // set's segments.
  void StartSegments(uint32_t loopSegments, bool separateLast);

  // Written and read on the job's thread (a host's media prompt runs on it too).
  uint32_t segmentIndex = 0;   // 1-based number of the segment in work; 0 before the first
  std::string segmentPath;     // the path of the segment in work, as the set's rule names it
  uint32_t segmentShare = 0;   // percent points of the bar that one segment spans
  uint32_t progressTotal = 0;  // segments among which the bar is divided

  // Shared with the progress display, which reads them on its own clock.
  std::atomic<uint32_t> progressPercent{0};  // 0 to 99 while copying, 100 once finished
  std::atomic<uint32_t> mediaWait{0};  // 1 while the job waits for a medium; the display clears it
  std::atomic<uint64_t> bytesDone{0};  // plain payload bytes copied so far
  // 1 once the user has confirmed in the progress display that the job is to stop; the host
  // reports it through JobHost::StopRequested, and the job stops as cancelled.
  std::atomic<uint32_t> stopRequested{0};
  StatusTitle title;
  // Line 2 of the progress display once the job has finished, published by the front end after
  // the job (a join that found no checksum file says that nothing was verified); empty: none.
  StatusTitle finishedNote;

  TransferBuffer buffer;
};

// The progress of a segment: `done` of `payloadSize` plain bytes copied, for segment
// `run.segmentIndex` within `run`'s frame. Never 100: only the job's end shows that.
uint32_t SegmentProgress(const JobRun& run, uint32_t done, uint32_t payloadSize);
