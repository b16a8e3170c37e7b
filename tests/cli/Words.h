// Command lines written as one string in the cli tests.
#pragma once

#include <string>
#include <vector>

// The words of `line`, split at blanks; a "~" stands for a blank inside a word.
inline std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line + " ") {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c == '~' ? ' ' : c;
    }
  }
  return words;
}
