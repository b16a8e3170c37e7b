/*
 * Turns a typed preset name into an index of the size table by folding both sides to one form, and
 * gives the table's labels back for the shell and for messages.
 */
#include "cli/PresetName.h"

#include <algorithm>

#include "engine/Sizing.h"
#include "engine/Text.h"

namespace {

std::string Folded(const std::string& name) {
  std::string folded;
  for (char c : name)
    if (c != ' ' && c != '-' && c != '_') folded.push_back(c);
  LowerText(folded.data());
  return folded;
}

}  // namespace

int FindPreset(const std::string& name) {
  std::string wanted = Folded(name);
  // Separators alone, such as "-_", fold to nothing and match no preset.
  if (wanted.empty()) return -1;
  for (int i = 0; i < kPresetCount; ++i) {
    if (Folded(kSizePresets[i].mainLabel) == wanted) return i;
  }
  return -1;
}

// `index` is used unchecked, so FindPreset's -1 must not reach it.
std::string PresetWord(int index) {
  std::string word = kSizePresets[index].mainLabel;
  std::replace(word.begin(), word.end(), ' ', '-');
  LowerText(word.data());
  return word;
}

std::string PresetNames() {
  std::string names;
  for (int i = 0; i < kPresetCount; ++i) {
    if (i) names += ", ";
    names += kSizePresets[i].mainLabel;
  }
  return names;
}
