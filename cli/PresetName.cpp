#include "cli/PresetName.h"

#include "engine/Sizing.h"

namespace {

std::string Folded(const std::string& name) {
  std::string folded;
  for (char c : name) {
    if (c == ' ' || c == '-' || c == '_') continue;
    folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c);
  }
  return folded;
}

}  // namespace

int FindPreset(const std::string& name) {
  std::string wanted = Folded(name);
  if (wanted.empty()) return -1;
  for (int i = 0; i < kPresetCount; ++i) {
    if (Folded(kSizePresets[i].mainLabel) == wanted) return i;
  }
  return -1;
}

std::string PresetWord(int index) {
  std::string word;
  for (const char* c = kSizePresets[index].mainLabel; *c; ++c)
    word.push_back(*c == ' '                ? '-'
                   : *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c + ('a' - 'A'))
                                            : *c);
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
