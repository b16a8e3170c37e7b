#include "cli/ProgressLine.h"

#include <cstdio>

namespace {
constexpr size_t kBarLength = 30;
}

std::string ProgressLine(uint32_t percent, const std::string& title, size_t width) {
  if (percent > 100) percent = 100;
  size_t filled = kBarLength * percent / 100;
  std::string line = "[" + std::string(filled, '#') + std::string(kBarLength - filled, '.') + "]";
  char number[8];
  std::snprintf(number, sizeof number, " %3u%% ", static_cast<unsigned>(percent));
  line += number;
  line += title;
  line.resize(width, ' ');
  return line;
}
