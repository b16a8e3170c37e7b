// Files, folders, time stamps and attributes.
//
// Paths are Windows paths with "\" as the separator everywhere above this layer. The POSIX
// backend turns every "\" into "/" at the boundary, so "\tmp\x\a.vlp" names /tmp/x/a.vlp; a
// POSIX file name that itself holds a backslash cannot be named.
//
// Error contract: every operation that can fail returns false (or an unopened File) and leaves
// the reason in the OsError it is given, if any. OsError carries the system's code (errno or
// GetLastError) and the system's message; `kind` sorts the codes into one vocabulary.
//
// Time stamps are Win32 FILETIME values (100 ns ticks since 1601-01-01 UTC). Attributes are
// Win32 attribute bits. How the POSIX backend maps both is documented in posix/Files.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class ErrorKind {
  None,
  NotFound,
  AccessDenied,
  AlreadyExists,
  DiskFull,
  NotRegularFile,
  InUse,  // another open of the file excludes this one (a sharing violation, a lock held)
  Other
};

struct OsError {
  ErrorKind kind = ErrorKind::None;
  int code = 0;         // errno or GetLastError()
  std::string message;  // the system's text for `code`
};

using FileTime = uint64_t;  // FILETIME as one number: low word is the FILETIME's first u32

struct FileTimes {
  FileTime creation = 0;
  FileTime lastAccess = 0;
  FileTime lastWrite = 0;
};

// Win32 attribute bits that the layer understands.
constexpr uint32_t kAttributeReadOnly = 0x1;
constexpr uint32_t kAttributeHidden = 0x2;
constexpr uint32_t kAttributeSystem = 0x4;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeArchive = 0x20;
constexpr uint32_t kAttributeNormal = 0x80;
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFF;

// POSIX permission bits (0777 and below) as the layer takes and gives them; this value stands
// for none: a created file gets 0666 (0444 when read-only) less the umask. Windows has none.
constexpr uint32_t kDefaultPermissions = 0xFFFFFFFF;

enum class Access { Read, Write, ReadWrite };
enum class Disposition {
  CreateAlways,  // create, or empty an existing file
  CreateNew,     // create; fail if it exists
  OpenExisting,  // open; fail if missing
};

struct OpenOptions {
  Access access = Access::Read;
  Disposition disposition = Disposition::OpenExisting;
  uint32_t attributes = kAttributeNormal;  // given to a file that is created
  // POSIX: the permission bits of a file that is created or emptied: it is created with them
  // (the umask applying, so it is never more open than asked for a moment), then given exactly
  // these, less the write bits when `attributes` holds the read-only attribute. Ignored on
  // Windows, where the attributes alone apply.
  uint32_t permissions = kDefaultPermissions;
  // Open pipes and devices too (a key file given as a shell's "<(...)"); such an open may wait
  // for the other end. Otherwise a path that is not a regular file is refused, without waiting,
  // with the message kNotRegularFile.
  bool anyFileKind = false;
};

// The message of an open refused because the path names a pipe, a device or another file that
// is not a regular one (ErrorKind::NotRegularFile).
constexpr char kNotRegularFile[] = "Not a regular file (a pipe, a device or a folder)";

// The blocks that File::WriteSparse leaves as holes: the page and file system block size, so
// that a hole frees whole blocks.
constexpr uint32_t kHoleBlock = 4096;

// An open file. A file opened for reading only is shared with other readers; one opened for
// writing is shared with nobody: while it is open nobody else can open it, and it cannot be
// opened for writing while another open holds it (ErrorKind::InUse). Move-only; closes on
// destruction.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens or creates `path`. On failure the result is not open and `error` says why.
  static File Open(const std::string& path, const OpenOptions& options, OsError* error = nullptr);

  bool IsOpen() const { return handle_ != kNoHandle; }

  // Reads up to `size` bytes at the current position; `*got` is the number read (0 at the end).
  bool Read(void* buffer, uint32_t size, uint32_t* got, OsError* error = nullptr);
  // Reads exactly `size` bytes unless the file ends first; `*got` tells how many came.
  bool ReadFully(void* buffer, uint32_t size, uint32_t* got, OsError* error = nullptr);
  // Writes all `size` bytes or fails.
  bool Write(const void* buffer, uint32_t size, OsError* error = nullptr);
  // Writes as Write does, except that a block of kHoleBlock zero bytes that starts at a
  // multiple of kHoleBlock past the file's end is skipped, not written: the file system leaves
  // a hole there, which reads back as zeros and takes no room, as `cp --sparse` makes. The
  // bytes and the length of the file are those that Write gives. POSIX only; Windows writes
  // every byte (NTFS keeps holes only in files marked sparse).
  bool WriteSparse(const void* buffer, uint32_t size, OsError* error = nullptr);
  bool Seek(uint64_t offset, OsError* error = nullptr);
  // Cuts the file to its first `size` bytes (a file of `size` bytes or fewer keeps its length)
  // and positions it at `size`, so that what is written next follows those bytes.
  bool Truncate(uint64_t size, OsError* error = nullptr);
  bool Size(uint64_t* size, OsError* error = nullptr);
  bool GetTimes(FileTimes* times, OsError* error = nullptr);
  bool SetTimes(const FileTimes& times, OsError* error = nullptr);
  // Closes the file; false when the system reports that buffered data could not be written.
  bool Close(OsError* error = nullptr);

 private:
  static constexpr intptr_t kNoHandle = -1;
  explicit File(intptr_t handle) : handle_(handle) {}
  intptr_t handle_ = kNoHandle;
};

// The POSIX permission bits of `path` (following a symbolic link), or kDefaultPermissions when
// it cannot be examined, and always on Windows.
uint32_t PermissionsOf(const std::string& path);

// Attributes of `path`, or kInvalidAttributes when it cannot be examined.
uint32_t GetAttributes(const std::string& path, OsError* error = nullptr);
bool Exists(const std::string& path);  // on POSIX follows a link: false for a dangling one
// True when something holds the name `path`, a symbolic link included, even one whose target is
// missing: what a new file of that name would replace.
bool NameTaken(const std::string& path);
bool IsDirectory(const std::string& path);

// Creates one folder level; its parent must exist. An existing folder is a failure.
bool CreateFolder(const std::string& path, OsError* error = nullptr);
bool RemoveFolder(const std::string& path, OsError* error = nullptr);  // empty folders only
bool DeleteFile(const std::string& path, OsError* error = nullptr);
// Deletes a file that the job created itself, whatever attributes it was given: Windows refuses
// to delete a read-only file (a restored file takes its attributes from a set's header), so there
// the attributes are cleared first. Never for a user's file, whose read-only attribute is its
// owner's choice.
bool DeleteOwnFile(const std::string& path, OsError* error = nullptr);
// Renames `from` to `to`, replacing an existing `to` in one step.
bool ReplaceFile(const std::string& from, const std::string& to, OsError* error = nullptr);

// The names of the entries of `folder` ("." and ".." left out), in the system's order. The
// folder may end in "\"; an empty one is the current folder.
bool ListFolder(const std::string& folder, std::vector<std::string>* names,
                OsError* error = nullptr);

// What tells one file from every other, whatever path leads to it: its device and inode on
// POSIX, its volume's serial number and its file ID on Windows.
struct FileIdentity {
  bool exists = false;  // false: nothing held the name when the identity was taken
  uint64_t volume = 0;
  uint64_t file = 0;
};
bool operator==(const FileIdentity& a, const FileIdentity& b);
inline bool operator!=(const FileIdentity& a, const FileIdentity& b) {
  return !(a == b);
}

// The identity of whatever holds the name `path` (a symbolic link itself, not its target); one
// that does not exist when nothing does or it cannot be examined.
FileIdentity IdentityOf(const std::string& path);

// Renames `from` to `to` when nothing holds the name `to`, or when what holds it is still the
// file `replaceable` (an IdentityOf `to` taken earlier), which it then replaces. Anything else
// at `to` (another file, a folder, a symbolic link even to nothing) stays as it is, and the call
// fails with ErrorKind::AlreadyExists, `from` keeping its name. An identity that does not exist
// lets nothing be replaced.
bool RenameReplacingOnly(const std::string& from, const std::string& to,
                         const FileIdentity& replaceable, OsError* error = nullptr);

// True when two paths name the same file as far as the system's name rules tell (Windows
// compares without regard to case).
bool SamePath(const std::string& a, const std::string& b);

}  // namespace platform
