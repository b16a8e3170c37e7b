/*
 * Both functions build the whole list through SetFiles with an empty first argument and keep the
 * names; SetNames sorts them, while SegmentNames filters by kind and keeps the list's order.
 */
#include "tests/support/SetNames.h"

#include <algorithm>

std::vector<std::string> SetNames(const std::string& prefix, uint32_t count, SetVariant variant) {
  std::vector<std::string> names;
  for (const SetFile& file : SetFiles("", prefix, count, variant)) names.push_back(file.name);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> SegmentNames(const std::string& prefix, uint32_t count) {
  std::vector<std::string> names;
  for (const SetFile& file : SetFiles("", prefix, count, SetVariant::Headers))
    if (file.kind == SetFileKind::Segment) names.push_back(file.name);
  return names;
}
