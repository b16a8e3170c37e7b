#include "cli/ProgressLine.h"

#include <cstdio>
#include <vector>

#include "engine/Utf8.h"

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

// The columns that `text` takes on a terminal, one a character (one a byte when it is not UTF-8).
size_t Columns(const std::string& text) {
  if (!IsUtf8(text)) return text.size();
  size_t columns = 0;
  for (size_t at = 0; at < text.size(); at += Utf8SequenceLength(text, at)) ++columns;
  return columns;
}

// The first `columns` characters of `text`, never half of one.
std::string FirstColumns(const std::string& text, size_t columns) {
  return text.substr(0, BytesOfCharacters(text, columns));
}

// "[###.....]" of `width` columns, filled to `percent`.
std::string Bar(size_t width, uint32_t percent) {
  const size_t marks = width - 2;
  const size_t filled = marks * percent / 100;
  return "[" + std::string(filled, '#') + std::string(marks - filled, '.') + "]";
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
  const uint32_t percent = ShownPercent(figures);
  const std::vector<Figure> all = Figures(figures, percent);
  // The shortest bar comes before every figure but the percentage: the figures take what it
  // leaves, unless not even the percentage fits beside it.
  const size_t besideBar = width > kShortestBar ? width - kShortestBar - 1 : 0;
  std::string tail = FittingFigures(all, besideBar);
  if (tail.size() > besideBar) tail = FittingFigures(all, width);
  if (tail.size() >= width) {
    tail.resize(width, ' ');  // cut when even the percentage does not fit
    return tail;
  }
  const size_t left = width - tail.size() - 1;  // columns for the title, the bar and their blank
  std::string head;
  size_t headColumns = 0;
  if (left >= kShortestBar) {
    // The title comes last: whole, or cut to what the shortest bar leaves, or not at all when
    // that is too short to say anything; the bar takes every other column.
    const size_t titleRoom = left - kShortestBar;  // its blank included
    std::string shown;
    if (Columns(title) < titleRoom)
      shown = title;
    else if (titleRoom > kShortestTitle)
      shown = FirstColumns(title, titleRoom - 1);
    const size_t shownColumns = Columns(shown);
    head = shown.empty() ? Bar(left, percent) : shown + " " + Bar(left - shownColumns - 1, percent);
    headColumns = left;
  } else {
    // No room for a bar: as much of the title as says something.
    if (Columns(title) <= left || left >= kShortestTitle) head = FirstColumns(title, left);
    headColumns = Columns(head);
  }
  return head + std::string(left - headColumns + 1, ' ') + tail;
}
