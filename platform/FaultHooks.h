// The hooks through which every backend consults the fault plan (platform/Faults.h). Each hook
// answers for one system call about to be made and uses up the plan's budgets and counts. With
// the empty plan of the shipped programs every hook lets the call through.
//
// What a backend reports for an injected fault, in its own codes: a write over budget stores
// what fits and fails as a full disk (ErrorKind::DiskFull); the failing open, create,
// folder creation and replace fail as access denied (ErrorKind::AccessDenied); the random source
// fails as the system's generator does (ErrorKind::Other). A read over
// budget is not an error: it delivers fewer bytes, as from a file that shrank. A read that the
// plan fails fails as an I/O error (ErrorKind::Other), as from a medium taken out. A SHA-256
// update that the plan fails fails as the system's hash does (ErrorKind::Other), and the
// digest in progress is lost. A refused thread is a start that returns false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A write of `size` bytes: true when it must fail as a full disk after storing `*allowed` bytes;
// false (and `*allowed` = `size`) when it goes through whole.
bool FaultWrite(uint32_t size, uint32_t* allowed);
// A read of up to `size` bytes: true when it must fail as an I/O error; otherwise `*allowed` is
// how many bytes the read may deliver.
bool FaultRead(uint32_t size, uint32_t* allowed);
// An update of a SHA-256 digest by `size` bytes: true when it must fail.
bool FaultHash(size_t size);
// True when opening the existing file `path` must fail.
bool FaultOpen(const std::string& path);
// True when creating the file `path` must fail.
bool FaultCreate(const std::string& path);
// True when creating a folder must fail.
bool FaultCreateFolder();
// True when renaming a file into place must fail.
bool FaultReplace();
// True when a rename's flags (no-replace, exchange) must be refused as unsupported (POSIX).
bool FaultRenameFlags();
// True when a hard link must be refused as unsupported (POSIX).
bool FaultHardLinks();
// True when the random source must fail.
bool FaultRandom();
// The size to report for an open file whose size is `size`.
uint64_t FaultFileSize(uint64_t size);
// True when starting a thread must fail.
bool FaultStartThread();

}  // namespace platform
