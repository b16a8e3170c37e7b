// The progress bar that the console draws on standard error while a job runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One line of exactly `width` characters: a bar of `percent` (0 to 100, more counts as 100),
// the percentage and the job's status title, cut or padded with blanks to fill the width.
std::string ProgressLine(uint32_t percent, const std::string& title, size_t width);
