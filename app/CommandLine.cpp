#include "app/CommandLine.h"

#include <algorithm>
#include <cstring>

#include "platform/Process.h"

namespace {

constexpr char kQuote = '"';
// Stands for a space inside quotes while the line is split at its spaces.
constexpr char kQuotedSpace = static_cast<char>(0xFE);

void Empty(char* destination, size_t capacity) {
  if (capacity != 0) destination[0] = '\0';
}

}  // namespace

ArgumentResult GetCommandArgumentOf(const std::string& commandLine, uint32_t index,
                                    char* destination, size_t capacity) {
  if (std::count(commandLine.begin(), commandLine.end(), kQuote) % 2 != 0) {
    return kArgumentOddQuotes;
  }

  // The working copy is as long as the line, so that no line is too long to examine.
  std::string work = commandLine;
  bool quoted = false;
  for (char& byte : work) {
    if (byte == '\t') byte = ' ';
    if (byte == kQuote) {
      quoted = !quoted;
    } else if (byte == ' ' && quoted) {
      byte = kQuotedSpace;
    }
  }

  // Each run of spaces is one separator; a run at the end still opens an (empty) argument.
  size_t at = work.find_first_not_of(' ');
  if (at == std::string::npos) at = work.size();
  for (uint32_t argument = 0; argument < index; ++argument) {
    at = work.find(' ', at);
    if (at == std::string::npos) {
      Empty(destination, capacity);
      return kArgumentMissing;
    }
    at = work.find_first_not_of(' ', at);
    if (at == std::string::npos) at = work.size();
  }
  size_t end = work.find(' ', at);
  if (end == std::string::npos) end = work.size();

  std::string argument;
  for (size_t i = at; i < end; ++i) {
    if (work[i] == kQuote) continue;
    argument += work[i] == kQuotedSpace ? ' ' : work[i];
  }

  if (argument.empty()) {
    Empty(destination, capacity);
    return kArgumentEmpty;
  }
  if (argument.size() >= capacity) {
    Empty(destination, capacity);
    return kArgumentTooLong;
  }
  std::memcpy(destination, argument.c_str(), argument.size() + 1);
  return kArgumentFound;
}

ArgumentResult GetCommandArgument(uint32_t index, char* destination, size_t capacity) {
  return GetCommandArgumentOf(platform::CommandLine(), index, destination, capacity);
}
