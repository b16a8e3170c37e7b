#include "cli/ProgressLine.h"

#include <cstdio>
#include <vector>

namespace {

constexpr size_t kShortestBar = 12;     // "[" and "]" around ten marks
constexpr double kSettleSeconds = 0.5;  // before this, a rate says more about start-up than speed
constexpr size_t kShortestTitle = 8;    // a title cut shorter than this says nothing

// "0:07", "12:34", "1:02:03".
std::string Duration(double seconds) {
  uint64_t whole = static_cast<uint64_t>(seconds + 0.5);
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%u:%02u:%02u", static_cast<unsigned>(whole / 3600),
                  static_cast<unsigned>(whole / 60 % 60), static_cast<unsigned>(whole % 60));
  else
    std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(whole / 60),
                  static_cast<unsigned>(whole % 60));
  return text;
}

// The percentage shown. The job's own figure gives each segment an equal share, which runs
// ahead of the bytes when the last segment is short: the line shows the bytes instead, as every
// tool that copies data does.
uint32_t ShownPercent(const ProgressFigures& f) {
  if (f.percent >= 100) return 100;
  if (f.total == 0) return f.percent;
  uint64_t byBytes = f.done * 100 / f.total;
  return byBytes > 99 ? 99 : static_cast<uint32_t>(byBytes);
}

// The figures in the order shown; `keep` ranks them for a short width (0 is kept longest).
struct Figure {
  std::string text;
  int keep;
};

std::vector<Figure> Figures(const ProgressFigures& f, uint32_t percent) {
  char number[8];
  std::snprintf(number, sizeof number, "%3u%%", static_cast<unsigned>(percent));
  std::vector<Figure> figures = {{number, 0}};
  figures.push_back({ByteCount(f.done) + (f.total ? "/" + ByteCount(f.total) : ""), 2});
  if (f.seconds < kSettleSeconds || f.done == 0) return figures;
  double rate = static_cast<double>(f.done) / f.seconds;
  figures.push_back({ByteCount(static_cast<uint64_t>(rate)) + "/s", 3});
  if (percent >= 100)
    figures.push_back({"in " + Duration(f.seconds), 1});
  else if (f.total > f.done)
    figures.push_back({Duration(static_cast<double>(f.total - f.done) / rate) + " left", 1});
  return figures;
}

// The figures that fit in `width`, dropping the least kept first.
std::string FittingFigures(std::vector<Figure> figures, size_t width) {
  for (;;) {
    std::string text;
    for (const Figure& figure : figures) text += (text.empty() ? "" : "  ") + figure.text;
    if (text.size() <= width || figures.size() == 1) return text;
    auto least = figures.begin();
    for (auto it = figures.begin(); it != figures.end(); ++it)
      if (it->keep > least->keep) least = it;
    figures.erase(least);
  }
}

}  // namespace

std::string ByteCount(uint64_t bytes) {
  static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  // From 1000 on the next unit, so that no count needs more than four digits ("0.98 GiB").
  while (value >= 1000 && unit + 1 < sizeof kUnits / sizeof kUnits[0]) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  if (unit == 0)
    std::snprintf(text, sizeof text, "%u B", static_cast<unsigned>(bytes));
  else
    std::snprintf(text, sizeof text,
                  value < 10    ? "%.2f %s"
                  : value < 100 ? "%.1f %s"
                                : "%.0f %s",
                  value, kUnits[unit]);
  return text;
}

std::string ProgressLine(const ProgressFigures& figures, const std::string& title, size_t width) {
  uint32_t percent = ShownPercent(figures);
  std::string tail = FittingFigures(Figures(figures, percent), width);
  std::string line = tail;  // cut below when even the percentage does not fit
  if (tail.size() < width) {
    size_t left = width - tail.size() - 1;  // room for the title, the bar and their blanks
    std::string head = title.size() <= left || left >= kShortestTitle ? title.substr(0, left) : "";
    size_t barRoom = head.empty() ? left : head.size() < left ? left - head.size() - 1 : 0;
    if (barRoom >= kShortestBar) {
      size_t marks = barRoom - 2;
      size_t filled = marks * percent / 100;
      std::string bar = "[" + std::string(filled, '#') + std::string(marks - filled, '.') + "]";
      head = head.empty() ? bar : head + " " + bar;
    }
    head.resize(left, ' ');
    line = head + " " + tail;
  }
  line.resize(width, ' ');
  return line;
}
