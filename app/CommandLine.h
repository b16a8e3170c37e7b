// The arguments of the command line, split as the program has always split them: double quotes
// group, a space or TAB separates, there is no escape character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum ArgumentResult : uint32_t {
  kArgumentFound = 1,      // the argument, quotes removed, is in the destination
  kArgumentMissing = 2,    // no argument with that index; the destination is empty
  kArgumentOddQuotes = 3,  // an odd number of double quotes; the destination is unchanged
  kArgumentEmpty = 4,      // the argument is empty once its quotes are removed; destination empty
  kArgumentTooLong = 5,    // the argument does not fit the destination; destination empty
};

// Copies argument `index` of `commandLine` (0 is the program name as written, 1 the first
// argument) into `destination` (capacity bytes). Lines of any length are examined in full; an
// argument is never cut to fit, since a cut path would name another file. Callers treat every
// result but kArgumentFound as "no file given".
ArgumentResult GetCommandArgumentOf(const std::string& commandLine, uint32_t index,
                                    char* destination, size_t capacity);

// The same over the process's own command line, read afresh at every call.
ArgumentResult GetCommandArgument(uint32_t index, char* destination, size_t capacity);

template <size_t N>
ArgumentResult GetCommandArgument(uint32_t index, char (&destination)[N]) {
  return GetCommandArgument(index, destination, N);
}
