// What the split and the join share: the output folder, the encryption string and running the
// job that `job` describes with the console's host.
#pragma once

#include <cstdint>
#include <string>

// The output folder as typed, in the program's spelling without trailing separators, checked
// to fit `job.outputFolder` with `room` more characters. False with `error` when it cannot.
bool ReadOutputFolder(const std::string& typed, size_t room, std::string* folder,
                      std::string* error);

// Sets `job.encrypt` and `job.encryptionString` from the key file or the prompt.
bool TakeEncryptionString(const std::string& keyFile, std::string* error);

// Runs the job in `job` with a ConsoleHost, then prints the failure, if any, in one line.
// `totalBytes`: the payload bytes that the job copies, for the progress line (0: not known).
// Returns the exit status: 0 when the job finished, 1 when it stopped, kExitSignalBase plus the
// signal's number when an interrupt stopped it (after "vlip: interrupted").
// `unverified`, when given, is set for a finished join that found no checksum file to check
// the set with.
int RunConsoleJob(uint64_t totalBytes, bool* unverified = nullptr);
