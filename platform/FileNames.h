// File names that a Windows file system alters or cannot hold. Windows drops a name's trailing
// dots and spaces (so "report.doc." opens "report.doc"), opens a device for the reserved names
// ("CON", "NUL", "COM1", also with an extension: "aux.txt"), and refuses the characters
// "\ / : * ? " < > |", the control characters and names longer than 255 UTF-16 units.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The longest file name (one path component) that the file systems we write to hold: 255 bytes
// on POSIX (NAME_MAX), 255 UTF-16 units on Windows, which a name of 255 UTF-8 bytes never
// exceeds.
constexpr size_t kLongestFileName = 255;

// Why a Windows file system cannot hold `name` (a file name without folder) as given, in a few
// words, or nullptr when it can. The same on every platform, so that a set made here can be
// judged for a Windows receiver.
const char* WindowsNameProblem(const std::string& name);

// Why this platform's file system cannot hold `name` as given, or nullptr: Windows applies
// WindowsNameProblem; POSIX file systems hold every name that the program makes of at most
// kLongestFileName bytes.
const char* LocalNameProblem(const std::string& name);

}  // namespace platform
