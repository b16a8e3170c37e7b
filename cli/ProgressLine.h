// The progress line that the console draws on standard error while a job runs, as people know
// it from other tools that copy data: the job's title, a bar, the percentage, the bytes done of
// the bytes to do, the rate and the time left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ProgressFigures {
  uint32_t percent = 0;  // the job's own, 0 to 100 (more counts as 100); 100: the job is done
  uint64_t done = 0;     // payload bytes copied
  uint64_t total = 0;    // payload bytes the job copies; 0 when not known
  double seconds = 0;    // since the copy began
};

// One line of exactly `width` columns (characters; a title's UTF-8 characters are never cut in
// two). The percentage is the bytes done over the total when the total is known (below 100 until
// the job is done), else the job's own. When the width is short the title is cut first, then
// dropped, then the rate, the bytes and the time left; the bar and the percentage stay as long
// as they fit.
std::string ProgressLine(const ProgressFigures& figures, const std::string& title, size_t width);

// A byte count as "812 B", "9.54 KiB", "12.3 MiB", "1023 GiB".
std::string ByteCount(uint64_t bytes);
