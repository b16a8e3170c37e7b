// The driver's scripts: one step a line, words separated by blanks. A word in double quotes may
// hold blanks; backslashes are plain characters, so Windows paths need no escapes. ${NAME} in a
// word is replaced by the environment variable NAME (run.sh passes the scenario's folders so).
// Lines that are empty or start with "#" are skipped.
#pragma once

#include <string>
#include <vector>

struct Step {
  int line = 0;                    // 1-based line in the script, for messages
  std::vector<std::string> words;  // words[0] is the step's name
};

// Reads the script at `path` into `steps`. On failure returns false and puts the reason
// (with the line number) into `error`; `steps` is then incomplete.
bool ReadScript(const std::string& path, std::vector<Step>& steps, std::string& error);

// Splits one line into words and expands ${NAME}; false with `error` set on an unclosed quote
// or an unknown variable.
bool SplitLine(const std::string& line, std::vector<std::string>& words, std::string& error);

// A step as the script wrote it, quoted again, for messages.
std::string StepText(const Step& step);
