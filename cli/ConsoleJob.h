// What the split and the join share: the output folder, the cipher and running a job with the
// console's host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/SetHeader.h"
#include "engine/JobOptions.h"
#include "engine/SegmentCipher.h"

// The output folder as typed, in the program's spelling without trailing separators, checked
// to leave room for `room` more characters within the longest path a job takes. False with
// `error` when it cannot.
bool ReadOutputFolder(const std::string& typed, size_t room, std::string* folder,
                      std::string* error);

// The cipher of a split, with the string from the key file or the prompt (asked twice): a new
// sealed set's, or with `cipher13` the 1.3 cipher, whose empty string takes `defaultString`.
// False with `error` when there is none (a sealed set's string may not be empty).
bool TakeSplitCipher(const std::string& keyFile, bool cipher13, const std::string& defaultString,
                     std::shared_ptr<SegmentCipher>* cipher, std::string* error);
// The cipher of a join of `set`, with the string from the key file or the prompt: for a sealed
// set its own, once the string has been checked against the set; else the 1.3 cipher, as for a
// split. False with `error` when there is none or the string is wrong.
bool TakeJoinCipher(const std::string& keyFile, const InspectedSet& set,
                    const std::string& defaultString, std::shared_ptr<SegmentCipher>* cipher,
                    std::string* error);

// Runs the job that `options` describes with a ConsoleHost, then prints the failure, if any, in
// one line. `totalBytes`: the payload bytes that the job copies, for the progress line (0: not
// known). Returns the exit status: 0 when the job finished, 1 when it stopped, kExitSignalBase
// plus the signal's number when an interrupt stopped it (after "vlip: interrupted").
// `unverified`, when given, is set for a finished join that found no checksum file to check
// the set with; `rebuilt`, when given, to the segments that a finished join rebuilt from the
// set's recovery files.
int RunConsoleJob(const JobOptions& options, uint64_t totalBytes, bool* unverified = nullptr,
                  std::vector<std::string>* rebuilt = nullptr);
