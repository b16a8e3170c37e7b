// Fault injection for tests: a plan that the backends consult before each system call that
// matters for the user's data. The plan is empty in the shipped programs, so the calls go
// straight to the system. Tests set it, run a job and reset it.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct FaultPlan {
  // Bytes that writes may still store; a write past the budget stores what fits and fails as a
  // full disk. -1: no limit.
  int64_t writeBudget = -1;
  // Bytes that reads may still deliver; afterwards reads deliver nothing, as from a file that
  // shrank. -1: no limit.
  int64_t readBudget = -1;
  // Bytes that reads deliver before a read fails as an I/O error (a bad sector, a medium taken
  // out); then `failReads` reads fail (-1: every read from then on). -1: no read fails.
  int64_t failReadAfter = -1;
  int failReads = 1;
  // Bytes that SHA-256 updates take before an update fails as the system's hash failing; then
  // `failHashes` updates fail (-1: every one from then on). -1: no update fails.
  int64_t failHashAfter = -1;
  int failHashes = 1;
  // Opening an existing file whose path contains `failOpenMatch` fails `failOpens` times
  // (-1: always). An empty match matches nothing.
  std::string failOpenMatch;
  int failOpens = 0;
  // Creating a file whose path contains `failCreateMatch` fails (as access denied).
  std::string failCreateMatch;
  // Creating a folder fails.
  bool failCreateFolder = false;
  // Renaming a file into place fails.
  bool failReplace = false;
  // The file system refuses the flags of a rename that must not replace, or that exchanges two
  // names, and hard links (as some do), so that the POSIX backend's fallbacks run.
  bool refuseRenameFlags = false;
  bool refuseHardLinks = false;
  // The system's random source gives nothing.
  bool failRandom = false;
  // A file's size is reported this many bytes larger, as for a file larger than the test
  // machine's file system can hold.
  uint64_t addedFileSize = 0;
  // Threads that may still be started; every start after them fails, as under a process limit
  // ("ulimit -u"). -1: no limit.
  int threadStarts = -1;
};

// The process's plan. Not thread-safe: set it before the job starts. Only the hash fields are
// read on the digest workers' threads, and only the hashes read them.
FaultPlan& Faults();
void ResetFaults();

}  // namespace platform
