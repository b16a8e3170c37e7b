// POSIX backend of platform/Files.h (the members that need no system call are in Files.cpp).
//
// Paths: every "\" of a program path becomes "/" on the way in.
//
// Time stamps. A FILETIME counts 100 ns ticks since 1601-01-01 UTC, a timespec seconds and
// nanoseconds since 1970-01-01 UTC:
//   ticks = (sec + 11644473600) * 10^7 + nsec / 100
//   sec = ticks / 10^7 - 11644473600, nsec = (ticks % 10^7) * 100
// Last access maps to atime and last write to mtime, both ways (futimens). The creation time is
// read from the birth time (statx) where the file system records one, else it is the mtime; it
// cannot be set on POSIX, so SetTimes leaves it alone. A time of 0 means "not known" and leaves
// that stamp unchanged, as a null FILETIME pointer does on Windows.
//
// Attributes. Read: DIRECTORY for a folder; READONLY when no write permission bit is set;
// HIDDEN when the name starts with "."; ARCHIVE for a regular file; NORMAL when none of these
// applies. On create: READONLY gives mode 0444, anything else 0666, the umask applying in both
// cases, or the permissions asked for, exactly, less the write bits for READONLY; the other
// bits have no POSIX counterpart and are dropped.
//
// Sharing: the Windows backend shares a file opened for reading with other readers only, and
// one opened for writing with nobody. POSIX has no mandatory locks, so every open takes flock()
// as the advisory stand-in, LOCK_SH to read and LOCK_EX to write, without waiting (LOCK_NB); a
// file that another open holds against this one fails to open as a sharing violation would
// (ErrorKind::InUse). The lock is taken before an existing file is emptied, so a file held
// elsewhere is never truncated.
//
// Identity: the device and inode that lstat gives, of a symbolic link itself.
#include "platform/Files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/FaultHooks.h"
#include "platform/FileNames.h"

namespace platform {

namespace {

constexpr uint64_t kTicksPerSecond = 10000000;
constexpr int64_t kEpochDifference = 11644473600;  // seconds from 1601-01-01 to 1970-01-01

std::string ToPosix(const std::string& path) {
  std::string result = path;
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

ErrorKind KindOf(int code) {
  switch (code) {
    case 0:
      return ErrorKind::None;
    case ENOENT:
    case ENOTDIR:
      return ErrorKind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorKind::AccessDenied;
    case EWOULDBLOCK:
      return ErrorKind::InUse;
    case EEXIST:
      return ErrorKind::AlreadyExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorKind::DiskFull;
    default:
      return ErrorKind::Other;
  }
}

// Fills `error` from `code` and returns false, so that callers can `return Fail(...)`.
bool Fail(OsError* error, int code) {
  if (error) {
    error->kind = KindOf(code);
    error->code = code;
    // A lock held elsewhere is Windows' sharing violation; say so rather than "try again".
    error->message = code == EWOULDBLOCK ? "The file is in use by another process" : strerror(code);
  }
  return false;
}

bool FailErrno(OsError* error) {
  return Fail(error, errno);
}

bool FailNotRegular(OsError* error) {
  Fail(error, EINVAL);
  if (error) {
    error->kind = ErrorKind::NotRegularFile;
    error->message = kNotRegularFile;
  }
  return false;
}

// Takes a descriptor opened with O_NONBLOCK (so that a FIFO's open did not wait for a writer):
// false unless it is a regular file; then back to blocking reads and writes.
bool KeepRegular(int fd, OsError* error) {
  struct stat info;
  if (fstat(fd, &info) != 0) return FailErrno(error);
  if (!S_ISREG(info.st_mode)) return FailNotRegular(error);
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return FailErrno(error);
  return true;
}

FileTime ToFileTime(const struct timespec& time) {
  int64_t seconds = static_cast<int64_t>(time.tv_sec) + kEpochDifference;
  if (seconds < 0) return 0;
  return static_cast<uint64_t>(seconds) * kTicksPerSecond +
         static_cast<uint64_t>(time.tv_nsec) / 100;
}

struct timespec ToTimespec(FileTime ticks) {
  struct timespec time = {};
  if (ticks == 0) {
    time.tv_nsec = UTIME_OMIT;
    return time;
  }
  time.tv_sec =
      static_cast<time_t>(static_cast<int64_t>(ticks / kTicksPerSecond) - kEpochDifference);
  time.tv_nsec = static_cast<long>((ticks % kTicksPerSecond) * 100);
  return time;
}

int OpenFlags(const OpenOptions& options) {
  int flags = O_CLOEXEC;
  switch (options.access) {
    case Access::Read:
      flags |= O_RDONLY;
      break;
    case Access::Write:
      flags |= O_WRONLY;
      break;
    case Access::ReadWrite:
      flags |= O_RDWR;
      break;
  }
  switch (options.disposition) {
    case Disposition::CreateAlways:
      flags |= O_CREAT;  // emptied after the lock is held
      break;
    case Disposition::CreateNew:
      flags |= O_CREAT | O_EXCL;
      break;
    case Disposition::OpenExisting:
      break;
  }
  return flags;
}

// The mode that a file is created with, and given once it is: 0666 or the permissions asked
// for, less the write bits for a read-only one.
mode_t CreateMode(const OpenOptions& options) {
  mode_t mode = options.permissions == kDefaultPermissions
                    ? 0666
                    : static_cast<mode_t>(options.permissions & 0777);
  return (options.attributes & kAttributeReadOnly) ? mode & ~mode_t{0222} : mode;
}

// Takes the lock that `access` shares the file with (readers with readers, writers with
// nobody); false when another open holds the file against it.
bool Lock(int fd, Access access, OsError* error) {
  int kind = access == Access::Read ? LOCK_SH : LOCK_EX;
  if (flock(fd, kind | LOCK_NB) == 0) return true;
  return FailErrno(error);
}

// Empties the file `fd` unless it is empty already. On ext4 a truncation to 0, even of an empty
// file, marks the file as replaced-by-truncate, and its close then starts writeback of all that
// was written since, in the caller's time: a new segment would pay for it on every close.
bool EmptyIfNeeded(int fd, OsError* error) {
  struct stat info;
  if (fstat(fd, &info) != 0) return FailErrno(error);
  if (info.st_size != 0 && ftruncate(fd, 0) != 0) return FailErrno(error);
  return true;
}

// Writes all `size` bytes at `bytes` to `fd`, or fails.
bool WriteAll(int fd, const uint8_t* bytes, uint32_t size, OsError* error) {
  uint32_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailErrno(error);
    }
    if (n == 0) return Fail(error, ENOSPC);
    done += static_cast<uint32_t>(n);
  }
  return true;
}

// True when the kHoleBlock bytes at `block` are all zero. Data that is not zero almost always
// shows it in its first bytes, so the check costs a join nothing worth measuring; the rest is
// looked at 64 bytes at a time, which the compiler turns into vector instructions.
bool IsZeroBlock(const uint8_t* block) {
  for (uint32_t at = 0; at < kHoleBlock; at += 64) {
    uint64_t any = 0;
    for (uint32_t i = 0; i < 64; i += 8) {
      uint64_t word;
      memcpy(&word, block + at + i, sizeof word);
      any |= word;
    }
    if (any != 0) return false;
  }
  return true;
}

bool CloseFd(int fd, OsError* error) {
  // Linux releases the descriptor even when close reports an error; never retry it.
  if (close(fd) == 0) return true;
  return FailErrno(error);
}

}  // namespace

File::~File() {
  if (IsOpen()) close(static_cast<int>(handle_));
}

File File::Open(const std::string& path, const OpenOptions& options, OsError* error) {
  bool creating = options.disposition != Disposition::OpenExisting;
  if (creating ? FaultCreate(path) : FaultOpen(path)) {
    Fail(error, EACCES);
    return File();
  }
  std::string posixPath = ToPosix(path);
  int flags = OpenFlags(options) | (options.anyFileKind ? 0 : O_NONBLOCK);
  int fd = open(posixPath.c_str(), flags, CreateMode(options));
  if (fd < 0) {
    // A FIFO without a reader refuses a non-blocking open for writing with ENXIO.
    if (errno == ENXIO && !options.anyFileKind) {
      FailNotRegular(error);
    } else {
      FailErrno(error);
    }
    return File();
  }
  if (!options.anyFileKind && !KeepRegular(fd, error)) {
    close(fd);
    return File();
  }
  if (!Lock(fd, options.access, error)) {
    close(fd);
    return File();
  }
  if (options.disposition == Disposition::CreateAlways && !EmptyIfNeeded(fd, error)) {
    close(fd);
    return File();
  }
  // The umask narrowed the bits asked for; the file gets them exactly, as gzip gives its output
  // the input's.
  if (creating && options.permissions != kDefaultPermissions && fchmod(fd, CreateMode(options))) {
    FailErrno(error);
    close(fd);
    if (options.disposition == Disposition::CreateNew) unlink(posixPath.c_str());
    return File();
  }
  return File(fd);
}

bool File::Read(void* buffer, uint32_t size, uint32_t* got, OsError* error) {
  *got = 0;
  if (!IsOpen()) return Fail(error, EBADF);
  uint32_t wanted = 0;
  if (FaultRead(size, &wanted)) return Fail(error, EIO);
  if (wanted == 0) return true;
  for (;;) {
    ssize_t n = read(static_cast<int>(handle_), buffer, wanted);
    if (n >= 0) {
      *got = static_cast<uint32_t>(n);
      return true;
    }
    if (errno != EINTR) return FailErrno(error);
  }
}

bool File::Write(const void* buffer, uint32_t size, OsError* error) {
  if (!IsOpen()) return Fail(error, EBADF);
  uint32_t allowed = size;
  bool full = FaultWrite(size, &allowed);
  if (!WriteAll(static_cast<int>(handle_), static_cast<const uint8_t*>(buffer), allowed, error))
    return false;
  if (full) return Fail(error, ENOSPC);
  return true;
}

// Runs of written blocks go to the system in one call, runs of holes in one seek. A block is
// only skipped past the file's end, where everything not yet written reads as zeros; the file
// is lengthened over a hole at the end, since a seek alone leaves its length where it was.
bool File::WriteSparse(const void* buffer, uint32_t size, OsError* error) {
  if (!IsOpen()) return Fail(error, EBADF);
  const int fd = static_cast<int>(handle_);
  uint32_t allowed = size;
  bool full = FaultWrite(size, &allowed);
  struct stat info;
  off_t start = lseek(fd, 0, SEEK_CUR);
  if (start < 0 || fstat(fd, &info) != 0) return FailErrno(error);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  uint32_t done = 0;  // bytes written or skipped
  bool endsInHole = false;
  while (done < allowed) {
    // The run of blocks from `done` that are all written or all skipped.
    uint32_t end = done;
    bool hole = false;
    for (bool first = true; end < allowed; first = false) {
      uint64_t at = static_cast<uint64_t>(start) + end;
      uint32_t block = kHoleBlock - static_cast<uint32_t>(at % kHoleBlock);
      if (block > allowed - end) block = allowed - end;
      bool skip = block == kHoleBlock && at >= static_cast<uint64_t>(info.st_size) &&
                  IsZeroBlock(bytes + end);
      if (first) hole = skip;
      if (skip != hole) break;
      end += block;
    }
    if (hole) {
      if (lseek(fd, end - done, SEEK_CUR) < 0) return FailErrno(error);
    } else if (!WriteAll(fd, bytes + done, end - done, error)) {
      return false;
    }
    endsInHole = hole;
    done = end;
  }
  if (endsInHole) {
    off_t length = start + static_cast<off_t>(done);
    if (length > info.st_size && ftruncate(fd, length) != 0) return FailErrno(error);
  }
  if (full) return Fail(error, ENOSPC);
  return true;
}

bool File::Seek(uint64_t offset, OsError* error) {
  if (!IsOpen()) return Fail(error, EBADF);
  if (offset > static_cast<uint64_t>(INT64_MAX)) return Fail(error, EINVAL);
  if (lseek(static_cast<int>(handle_), static_cast<off_t>(offset), SEEK_SET) < 0) {
    return FailErrno(error);
  }
  return true;
}

bool File::Truncate(uint64_t size, OsError* error) {
  if (!IsOpen()) return Fail(error, EBADF);
  if (size > static_cast<uint64_t>(INT64_MAX)) return Fail(error, EINVAL);
  int fd = static_cast<int>(handle_);
  struct stat info;
  if (fstat(fd, &info) != 0) return FailErrno(error);
  // Only a file that is longer is cut: ftruncate would lengthen a shorter one.
  if (static_cast<uint64_t>(info.st_size) > size && ftruncate(fd, static_cast<off_t>(size)) != 0) {
    return FailErrno(error);
  }
  if (lseek(fd, static_cast<off_t>(size), SEEK_SET) < 0) return FailErrno(error);
  return true;
}

bool File::Size(uint64_t* size, OsError* error) {
  *size = 0;
  struct stat info;
  if (!IsOpen()) return Fail(error, EBADF);
  if (fstat(static_cast<int>(handle_), &info) != 0) return FailErrno(error);
  *size = FaultFileSize(static_cast<uint64_t>(info.st_size));
  return true;
}

bool File::GetTimes(FileTimes* times, OsError* error) {
  *times = FileTimes();
  if (!IsOpen()) return Fail(error, EBADF);
  int fd = static_cast<int>(handle_);
#ifdef STATX_BTIME
  struct statx extended;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_ATIME | STATX_MTIME | STATX_BTIME, &extended) == 0) {
    auto convert = [](const struct statx_timestamp& stamp) {
      struct timespec time = {};
      time.tv_sec = static_cast<time_t>(stamp.tv_sec);
      time.tv_nsec = static_cast<long>(stamp.tv_nsec);
      return ToFileTime(time);
    };
    times->lastAccess = convert(extended.stx_atime);
    times->lastWrite = convert(extended.stx_mtime);
    times->creation =
        (extended.stx_mask & STATX_BTIME) ? convert(extended.stx_btime) : times->lastWrite;
    return true;
  }
  if (errno != ENOSYS) return FailErrno(error);
#endif
  struct stat info;
  if (fstat(fd, &info) != 0) return FailErrno(error);
  times->lastAccess = ToFileTime(info.st_atim);
  times->lastWrite = ToFileTime(info.st_mtim);
  times->creation = times->lastWrite;
  return true;
}

bool File::SetTimes(const FileTimes& times, OsError* error) {
  if (!IsOpen()) return Fail(error, EBADF);
  // times.creation has no POSIX counterpart that can be set.
  struct timespec stamps[2] = {ToTimespec(times.lastAccess), ToTimespec(times.lastWrite)};
  if (futimens(static_cast<int>(handle_), stamps) != 0) return FailErrno(error);
  return true;
}

bool File::Close(OsError* error) {
  if (!IsOpen()) return true;
  int fd = static_cast<int>(handle_);
  handle_ = kNoHandle;
  return CloseFd(fd, error);
}

uint32_t PermissionsOf(const std::string& path) {
  struct stat info;
  if (stat(ToPosix(path).c_str(), &info) != 0) return kDefaultPermissions;
  return static_cast<uint32_t>(info.st_mode & 0777);
}

uint32_t GetAttributes(const std::string& path, OsError* error) {
  std::string posixPath = ToPosix(path);
  struct stat info;
  if (stat(posixPath.c_str(), &info) != 0) {
    FailErrno(error);
    return kInvalidAttributes;
  }
  uint32_t attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= kAttributeDirectory;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kAttributeReadOnly;
  size_t slash = posixPath.find_last_of('/');
  std::string name = slash == std::string::npos ? posixPath : posixPath.substr(slash + 1);
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= kAttributeHidden;
  if (S_ISREG(info.st_mode)) attributes |= kAttributeArchive;
  if (attributes == 0) attributes = kAttributeNormal;
  return attributes;
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(ToPosix(path).c_str(), &info) == 0;
}

bool NameTaken(const std::string& path) {
  struct stat info;
  return lstat(ToPosix(path).c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(ToPosix(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateFolder(const std::string& path, OsError* error) {
  if (FaultCreateFolder()) return Fail(error, EACCES);
  if (mkdir(ToPosix(path).c_str(), 0777) != 0) return FailErrno(error);
  return true;
}

bool RemoveFolder(const std::string& path, OsError* error) {
  if (rmdir(ToPosix(path).c_str()) != 0) return FailErrno(error);
  return true;
}

bool DeleteFile(const std::string& path, OsError* error) {
  if (unlink(ToPosix(path).c_str()) != 0) return FailErrno(error);
  return true;
}

// A file's mode does not keep it from being unlinked.
bool DeleteOwnFile(const std::string& path, OsError* error) {
  return DeleteFile(path, error);
}

bool ReplaceFile(const std::string& from, const std::string& to, OsError* error) {
  if (FaultReplace()) return Fail(error, EACCES);
  if (rename(ToPosix(from).c_str(), ToPosix(to).c_str()) != 0) return FailErrno(error);
  return true;
}

namespace {

FileIdentity IdentityOfPosix(const std::string& posixPath, bool* folder = nullptr) {
  FileIdentity identity;
  struct stat info;
  if (lstat(posixPath.c_str(), &info) != 0) return identity;
  identity.exists = true;
  identity.volume = static_cast<uint64_t>(info.st_dev);
  identity.file = static_cast<uint64_t>(info.st_ino);
  if (folder) *folder = S_ISDIR(info.st_mode);
  return identity;
}

// renameat2 with `flags` (RENAME_NOREPLACE, RENAME_EXCHANGE); -1 with errno on failure.
int RenameWithFlags(const std::string& from, const std::string& to, unsigned flags) {
  if (FaultRenameFlags()) {
    errno = EINVAL;
    return -1;
  }
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

// What a file system answers to a rename's flags that it does not know (NFS, CIFS, old FUSE).
bool FlagsRefused(int code) {
  return code == EINVAL || code == ENOSYS || code == ENOTSUP || code == EOPNOTSUPP;
}

// link() for a rename that must not replace; -1 with errno on failure.
int LinkForRename(const std::string& from, const std::string& to) {
  if (FaultHardLinks()) {
    errno = EPERM;
    return -1;
  }
  return link(from.c_str(), to.c_str());
}

// What a file system without hard links answers to link() (FAT answers EPERM).
bool LinksRefused(int code) {
  return code == EPERM || code == ENOSYS || code == ENOTSUP || code == EOPNOTSUPP;
}

// Renames `from` to `to` unless something holds `to`. Where the file system refuses
// RENAME_NOREPLACE, link() gives the same promise (it fails on a taken name) and the old name
// is then removed; where it has no hard links either, the name is checked just before a plain
// rename, which leaves only that moment for another file to appear and be replaced.
bool RenameNoReplace(const std::string& from, const std::string& to, OsError* error) {
  if (RenameWithFlags(from, to, RENAME_NOREPLACE) == 0) return true;
  if (!FlagsRefused(errno)) return FailErrno(error);
  if (LinkForRename(from, to) == 0) {
    // The file is in place under both names; a failure to drop the old one loses nothing.
    unlink(from.c_str());
    return true;
  }
  if (!LinksRefused(errno)) return FailErrno(error);
  if (IdentityOfPosix(to).exists) return Fail(error, EEXIST);
  if (rename(from.c_str(), to.c_str()) != 0) return FailErrno(error);
  return true;
}

}  // namespace

FileIdentity IdentityOf(const std::string& path) {
  return IdentityOfPosix(ToPosix(path));
}

// The file to replace is exchanged with the new one in one step (RENAME_EXCHANGE) and only then
// looked at under the name it took: if it is not the one given, the exchange is undone. So no
// other file that takes the name at any moment is ever replaced. Where the file system cannot
// exchange names, the identity checked just before a plain rename is as close as it comes.
bool RenameReplacingOnly(const std::string& from, const std::string& to,
                         const FileIdentity& replaceable, OsError* error) {
  if (FaultReplace()) return Fail(error, EACCES);
  const std::string source = ToPosix(from);
  const std::string target = ToPosix(to);
  if (!replaceable.exists) return RenameNoReplace(source, target, error);
  bool folder = false;
  FileIdentity there = IdentityOfPosix(target, &folder);
  if (!there.exists) return RenameNoReplace(source, target, error);
  // An exchange would move a folder of that name under the old name, which no unlink removes.
  if (there != replaceable || folder) return Fail(error, EEXIST);
  if (RenameWithFlags(source, target, RENAME_EXCHANGE) == 0) {
    if (IdentityOfPosix(source) == replaceable) {
      unlink(source.c_str());  // the replaced file; left under the old name if that fails
      return true;
    }
    RenameWithFlags(source, target, RENAME_EXCHANGE);
    return Fail(error, EEXIST);
  }
  if (errno == ENOENT) return RenameNoReplace(source, target, error);  // gone in between
  if (!FlagsRefused(errno)) return FailErrno(error);
  if (rename(source.c_str(), target.c_str()) != 0) return FailErrno(error);
  return true;
}

namespace {

// The text form used when the file itself cannot be examined: the real path of the folder
// followed by the name, or the lexical path when the folder is missing too.
std::string CanonicalText(const std::string& posixPath) {
  size_t slash = posixPath.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : posixPath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? posixPath : posixPath.substr(slash + 1);
  char* real = realpath(folder.c_str(), nullptr);
  if (!real) return posixPath;
  std::string result = real;
  free(real);
  if (result.back() != '/') result += '/';
  return result + name;
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<std::string>* names, OsError* error) {
  names->clear();
  DIR* listing = opendir(folder.empty() ? "." : ToPosix(folder).c_str());
  if (!listing) return FailErrno(error);
  for (;;) {
    errno = 0;
    const struct dirent* entry = readdir(listing);
    if (!entry) break;
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
      names->push_back(entry->d_name);
  }
  int code = errno;  // readdir ends with errno untouched, or sets it when it failed
  closedir(listing);
  return code == 0 || Fail(error, code);
}

bool SamePath(const std::string& a, const std::string& b) {
  std::string first = ToPosix(a);
  std::string second = ToPosix(b);
  struct stat infoA, infoB;
  bool foundA = stat(first.c_str(), &infoA) == 0;
  int codeA = foundA ? 0 : errno;
  bool foundB = stat(second.c_str(), &infoB) == 0;
  int codeB = foundB ? 0 : errno;
  if (foundA && foundB) return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
  // A name that leads nowhere is not an existing file's name. This answers the common question
  // (is a file about to be made one of these existing ones?) without resolving either folder.
  if ((foundA && codeB == ENOENT) || (foundB && codeA == ENOENT)) return false;
  return CanonicalText(first) == CanonicalText(second);
}

// A POSIX file system holds any name without "/" and NUL, and the program makes no others, up
// to NAME_MAX bytes.
const char* LocalNameProblem(const std::string& name) {
  if (name.size() > kLongestFileName)
    return "it is longer than the 255 bytes that a file name may have here";
  return nullptr;
}

}  // namespace platform
