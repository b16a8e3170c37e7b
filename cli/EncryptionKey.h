// The encryption string of a split or join. It is never taken from the command line, where
// other users could see it in the process list.
#pragma once

#include <string>

// Reads the string from the first line of `keyFile` (a path as typed; without its line end),
// or, when `keyFile` is empty, asks for it without echo; with `confirm` (a split, whose string
// nobody can check afterwards) a typed string is asked for twice and must match. An empty result
// is valid: the job then takes the default encryption string. False, with `error` saying why,
// when neither works, the two typed strings differ or the string holds a NUL byte.
bool ObtainEncryptionString(const std::string& keyFile, bool confirm, std::string* key,
                            std::string* error);
