// "UnVlip.bat", which rebuilds a source from its raw pieces with the command interpreter's
// byte-for-byte copy. For an ASCII name free of the interpreter's special characters it is the
// one "Copy /b" line of the set format; what a name needs beyond that comes in lines before it.
#pragma once

#include <cstdint>
#include <string>

constexpr char kBatchFileName[] = "UnVlip.bat";

// True when the batch file can name `name`: valid UTF-8, no double quote (the name stands in
// quotes) and no control character.
bool BatchCanCarry(const char* name);
// The failure of a split in batch mode whose source name BatchCanCarry refuses: "Name not usable
// in UnVlip.bat".
const char* BatchNameRefused();

// The text of "UnVlip.bat" for pieces 1 to `count` of a source named `sourceName` whose pieces
// have the prefix `prefix`. The "Copy /b" line comes last and has no line end. Before it, with
// CR LF after each:
// - "@chcp 65001>nul" when the names are not ASCII: the interpreter reads each line of a batch
//   file in the console's code page as it comes to it, so the lines after this one are read as
//   the UTF-8 they are;
// - "@setlocal DisableDelayedExpansion" when a name holds "!", which the interpreter would
//   otherwise expand where delayed expansion is on.
std::string BatchText(const char* prefix, uint32_t count, const char* sourceName);
