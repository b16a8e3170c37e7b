// The console of the command-line front end: whether standard error is a terminal, and reading
// a secret without echo.
//
// Error contract: ReadSecretLine returns false when no line could be read (end of input, no
// console); the echo is restored in every case.
#pragma once

#include <string>

namespace platform {

bool StandardErrorIsTerminal();
// Shows `prompt` on standard error and reads one line from the console without echoing it.
bool ReadSecretLine(const std::string& prompt, std::string* line);

}  // namespace platform
