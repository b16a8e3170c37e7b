// The recovery files beside a set: PAR2 2.0 files (par2/) that cover the set's files as they are
// stored, so that lost or damaged segments can be rebuilt without the key of an enciphered set.
// A split writes an index file PREFIX.par2 and volumes PREFIX.volFIRST+COUNT.par2 beside the
// checksum file; a reader takes any PAR2 file beside the set whose name starts with the prefix,
// as par2cmdline names them after whatever the user gave it (repo0001.vlp.par2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr char kRecoveryExtension[] = ".par2";

// The share of the set's bytes that the recovery data can rebuild, in percent: 0 for none (the
// default), else 1 to kMaxRecoveryPercent.
constexpr uint32_t kMaxRecoveryPercent = 100;

// The memory that the recovery work of a job may take (par2's default budget); tests lower it to
// force the further passes over the set that larger recovery data takes.
extern size_t recoveryMemoryBudget;

// What a split with a recovery share out of range says.
constexpr char kRecoveryOutOfRange[] = "Recovery amount must be 0 to 100 percent";

// The start of the recovery files' names for the set of `prefix` ("repo" for "repo", "mib" for
// "mib.", so that no name holds two dots in a row, as NameBesideSet).
std::string RecoveryNamePrefix(const std::string& prefix);

// Whether `name` (a file name in a folder of the set) is taken for one of the recovery files of
// the set of `prefix`: it starts with RecoveryNamePrefix(prefix) and ends in ".par2", in any
// letter case.
bool IsRecoveryFileName(const std::string& name, const std::string& prefix);
