// Threads, sleeping, the program file, the command line and the end of the process.
//
// Error contract: StartThread returns false when no thread could be started. The path queries
// return an empty text when the system cannot answer.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using ThreadBody = void (*)(void* argument);

// Starts `body(argument)` on a new thread that nobody waits for.
bool StartThread(ThreadBody body, void* argument);

void SleepMilliseconds(uint32_t milliseconds);

// Makes a write beyond the process's file-size limit (POSIX RLIMIT_FSIZE, "ulimit -f") fail as
// a full disk, so that the job reports it and cleans up, instead of the system ending the
// process with SIGXFSZ. Windows has no such limit; there it does nothing.
void FailWritesBeyondFileSizeLimit();

// Ends the process at once with `exitCode`, whatever other threads are doing.
[[noreturn]] void EndProcess(uint32_t exitCode);

// Full path of the running program's own file.
std::string ProgramFilePath();
// The system's search for a program file of this name (the program's folder first); empty when
// nothing is found.
std::string SearchProgramFile(const std::string& name);
// The whole command line as the launcher gave it, program name first, quotes intact.
std::string CommandLine();

}  // namespace platform
