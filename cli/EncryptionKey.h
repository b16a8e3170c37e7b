// The encryption string of a split or join. It is never taken from the command line, where
// other users could see it in the process list.
#pragma once

#include <string>

// Reads the string from the first line of `keyFile` (a path as typed; without its line end),
// or, when `keyFile` is empty, asks for it without echo. An empty result is valid: the job then
// takes the default encryption string. False, with `error` saying why, when neither works.
bool ObtainEncryptionString(const std::string& keyFile, std::string* key, std::string* error);
