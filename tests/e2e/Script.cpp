/*
 * Turns script text into steps, and steps back into text for messages. ReadScript hands each line
 * that is neither blank nor a comment to SplitLine, which cuts the words and passes each through
 * ExpandVariables. Expansion comes after the splitting, so a value that holds blanks or quotes
 * stays inside its one word. Errors from below travel up, and ReadScript puts the path and line
 * number before them.
 */
#include "tests/e2e/Script.h"

#include <cstdlib>
#include <fstream>

namespace {

// Replaces every ${NAME} in `word` by the variable's value.
bool ExpandVariables(std::string& word, std::string& error) {
  std::string out;
  size_t at = 0;
  while (at < word.size()) {
    size_t open = word.find("${", at);
    if (open == std::string::npos) break;
    size_t close = word.find('}', open + 2);
    if (close == std::string::npos) {
      error = "unclosed ${ in \"" + word + "\"";
      return false;
    }
    std::string name = word.substr(open + 2, close - open - 2);
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
      error = "variable " + name + " is not set";
      return false;
    }
    out += word.substr(at, open - at);
    out += value;
    // The scan moves on in `word`, not in `out`, so a "${" inside a value stays as plain text.
    at = close + 1;
  }
  out += word.substr(at);
  word = out;
  return true;
}

}  // namespace

// A quote opens a quoted word only at the word's start: a"b c" gives the words a"b and c". A pair
// of quotes with nothing between gives an empty word. On failure `words` keeps those cut so far.
bool SplitLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t at = 0;
  while (true) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    if (at >= line.size()) return true;
    std::string word;
    if (line[at] == '"') {
      size_t close = line.find('"', at + 1);
      if (close == std::string::npos) {
        error = "unclosed quote";
        return false;
      }
      word = line.substr(at + 1, close - at - 1);
      at = close + 1;
    } else {
      size_t end = line.find_first_of(" \t\r", at);
      if (end == std::string::npos) end = line.size();
      word = line.substr(at, end - at);
      at = end;
    }
    if (!ExpandVariables(word, error)) return false;
    words.push_back(word);
  }
}

bool ReadScript(const std::string& path, std::vector<Step>& steps, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before the skip below, so that the numbers match the lines of the file.
    ++number;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    Step step;
    step.line = number;
    if (!SplitLine(line, step.words, error)) {
      error = path + ":" + std::to_string(number) + ": " + error;
      return false;
    }
    steps.push_back(step);
  }
  return true;
}

// The words are already expanded, so the text shows the variables' values. Empty words and words
// with blanks get quotes.
std::string StepText(const Step& step) {
  std::string text;
  for (const std::string& word : step.words) {
    if (!text.empty()) text += ' ';
    bool plain = !word.empty() && word.find_first_of(" \t") == std::string::npos;
    text += plain ? word : "\"" + word + "\"";
  }
  return text;
}
