// Texts for the console: what the user sees of paths and of texts that come from a set.
#pragma once

#include <string>

#include "engine/JobFailure.h"

// `text` with every control character (below 0x20, 0x7F, and U+0080 to U+009F in UTF-8) shown
// as "?", so that a name or a description from a set's header cannot move the cursor or change
// the terminal.
std::string Printable(const std::string& text);
// A program path as the user writes paths, made printable: for what a command writes to
// standard output.
std::string Shown(const std::string& programPath);
// `name`, a file name or a path as the user writes paths, quoted the way
// `ls --quoting-style=shell-escape` quotes names: as it is when no shell would take a character
// of it for something else; otherwise in single quotes, or in double quotes when that spares
// escaping a single quote; control characters and bytes that are no UTF-8 as $'\n' or $'\351'
// between the quotes. Every name in a line on standard error is shown so.
std::string QuotedName(const std::string& name);
// QuotedName of a program path in the console's spelling.
std::string Quoted(const std::string& programPath);
// The folder `typed` on the command line, in the program's spelling without trailing
// separators, in `folder` (on Windows made absolute when it depends on the current drive or a
// drive's current folder); with `keepRoot` a root ("\" on POSIX, "C:\" on Windows) keeps its
// own. False when the name holds a backslash, which the program cannot name.
bool FolderFromConsole(const std::string& typed, bool keepRoot, std::string* folder);

// Prints "vlip: " and `message` as one line on standard error; returns the exit status 1.
int PrintFailure(const std::string& message);
// A job's failure as the one line that follows "vlip: ": what failed with a lower-case start and
// its subject quoted, then the files concerned, quoted, and the system's reason, each after ": ".
std::string FailureLine(const JobFailure& failure);
// PrintFailure of FailureLine(failure).
int PrintFailure(const JobFailure& failure);
// Ends a command's output: kExitDone when all it wrote to standard output was written, otherwise
// says so on standard error and returns kExitFailed.
int EndStandardOutput();
// Prints "vlip: warning: " and `message` as one line on standard error, unless quiet.
void PrintWarning(const std::string& message);

// How much a job says besides its errors: Quiet only errors; Normal the progress line, the
// description, warnings and a summary at the end on a terminal; Verbose the summary everywhere.
enum class Verbosity { Quiet, Normal, Verbose };
void SetVerbosity(Verbosity verbosity);
Verbosity CurrentVerbosity();
// Prints "vlip: " and `summary` as one line on standard error when standard error is a terminal
// (and not quiet) or when verbose: what a finished job made.
void PrintSummary(const std::string& summary);

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitSignalBase = 128;  // plus the signal's number: a job that an interrupt stopped
