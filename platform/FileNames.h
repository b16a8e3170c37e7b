// File names that a Windows file system alters or cannot hold. Windows drops a name's trailing
// dots and spaces (so "report.doc." opens "report.doc"), opens a device for the reserved names
// ("CON", "NUL", "COM1", also with an extension: "aux.txt"), and refuses the characters
// "\ / : * ? " < > |" and the control characters.
#pragma once

#include <string>

namespace platform {

// Why a Windows file system cannot hold `name` (a file name without folder) as given, in a few
// words, or nullptr when it can. The same on every platform, so that a set made here can be
// judged for a Windows receiver.
const char* WindowsNameProblem(const std::string& name);

// Why this platform's file system cannot hold `name` as given, or nullptr: Windows applies
// WindowsNameProblem; POSIX file systems hold every name that the program makes.
const char* LocalNameProblem(const std::string& name);

}  // namespace platform
