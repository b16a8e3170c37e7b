// What the fuzz targets share: a private folder for the files of one input, the process-wide
// records put back before every input, and a check that stops the fuzzer with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Stops the run (libFuzzer then keeps the input) when `condition` does not hold.
void Require(bool condition, const char* what);

// The fuzz target's folder, made once per process under $TMPDIR (or /tmp) and removed at exit;
// $TMPDIR itself is pointed at its "tmp" subfolder, so that anything a job leaves there shows.
// POSIX form ("/dev/shm/vlip-fuzz-XXXXXX").
const std::string& FuzzFolder();
// The same path in the program's form, with "\" separators.
std::string ProgramPathOf(const std::string& posixPath);

// Empties the fuzz folder (keeping "tmp"), resets `job`, `messageRequest` and the fault plan.
void StartInput();

void WriteFileBytes(const std::string& posixPath, const uint8_t* bytes, size_t size);
std::vector<uint8_t> ReadFileBytes(const std::string& posixPath);
// Every file below `posixFolder` by its path relative to it, with its bytes.
std::map<std::string, std::vector<uint8_t>> TreeOf(const std::string& posixFolder);
