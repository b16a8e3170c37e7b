// Fuzz target: GetCommandArgument over command lines of any length and content.
//
// Input: the argument's index (first byte, 0 to 7), the destination's capacity (second byte:
// 300 as the program's callers give, or 1 to 255), then the command line.
//
// Checked against a second reading of the rules, written here character by character: the
// result and the argument are the rules' ones; an odd number of quotes leaves the destination
// as it was; no byte is written past the argument's terminator (the destination is a heap block
// of exactly its capacity, so AddressSanitizer sees any write beyond it); an argument that does
// not fit is not cut but refused with an empty destination.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr char kUntouched = '\x5A';

bool Separator(char c) {
  return c == ' ' || c == '\t';
}

// The arguments of `line`: a double quote opens or closes a quoted stretch and is dropped;
// an unquoted run of spaces and TABs separates two arguments (also at the end of the line,
// where it opens an empty one); leading separators are skipped; a quoted TAB and any 0xFE byte
// come out as spaces.
std::vector<std::string> Arguments(const std::string& line) {
  std::vector<std::string> arguments(1);
  size_t i = 0;
  while (i < line.size() && Separator(line[i])) ++i;
  bool quoted = false;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && Separator(c)) {
      while (i + 1 < line.size() && Separator(line[i + 1])) ++i;
      arguments.emplace_back();
    } else {
      arguments.back() += (c == '\t' || c == '\xFE') ? ' ' : c;
    }
  }
  return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint32_t index = data[0] % 8;
  const size_t capacity = data[1] == 0 ? 300 : data[1];
  const std::string line(reinterpret_cast<const char*>(data) + 2, size - 2);

  std::unique_ptr<char[]> destination(new char[capacity]);
  std::memset(destination.get(), kUntouched, capacity);
  const ArgumentResult result = GetCommandArgumentOf(line, index, destination.get(), capacity);

  size_t written = 0;  // bytes the call may write
  size_t quotes = 0;
  for (char c : line) quotes += c == '"';
  if (quotes % 2 != 0) {
    Require(result == kArgumentOddQuotes, "odd quotes not reported");
  } else {
    const std::vector<std::string> arguments = Arguments(line);
    written = 1;
    if (index >= arguments.size()) {
      Require(result == kArgumentMissing, "a missing argument was found");
      Require(destination[0] == '\0', "destination not emptied");
    } else if (arguments[index].empty()) {
      Require(result == kArgumentEmpty, "an empty argument was not reported");
      Require(destination[0] == '\0', "destination not emptied");
    } else if (arguments[index].size() >= capacity) {
      Require(result == kArgumentTooLong, "an argument too long was not refused");
      Require(destination[0] == '\0', "destination not emptied");
    } else {
      const std::string& argument = arguments[index];
      Require(result == kArgumentFound, "an argument was not found");
      Require(std::memcmp(destination.get(), argument.c_str(), argument.size() + 1) == 0,
              "the argument differs from the rules' one");
      written = argument.size() + 1;
    }
  }
  for (size_t i = written; i < capacity; ++i)
    Require(destination[i] == kUntouched, "a byte past the argument was written");
  return 0;
}
