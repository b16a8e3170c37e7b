// Win32 backend of platform/Files.h, on the ANSI API (the members that need no system call are
// in Files.cpp).
//
// Sharing: a file opened for reading only is shared with other readers (FILE_SHARE_READ), so
// that two jobs can read one set; a file opened for writing is shared with nobody (share mode 0).
// An open that another one excludes fails with a sharing violation (ErrorKind::InUse).
//
// Attributes on create: only the bits that a file may be created with are passed on
// (read-only, hidden, system, archive, not content indexed). The attributes of a restored file
// come from a set's header, which is outside input: its other bits would be taken as
// FILE_FLAG_* options (delete on close, overlapped, no buffering) and must never reach
// CreateFileA.
//
// Errors: GetLastError() right after the failing call, with FormatMessageA's text.
#ifdef _WIN32

#include "platform/Files.h"

#include <windows.h>
// windows.h maps these names to their A or W forms; here they are the layer's own functions.
#undef DeleteFile
#undef ReplaceFile

#include <string.h>

#include <vector>

#include "platform/FaultHooks.h"
#include "platform/FileNames.h"
#include "platform/win32/FullPath.h"

namespace platform {

namespace {

constexpr DWORD kCreatableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                       FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

ErrorKind KindOf(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS:
      return ErrorKind::None;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_READY:
      return ErrorKind::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return ErrorKind::AccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ErrorKind::InUse;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return ErrorKind::AlreadyExists;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ErrorKind::DiskFull;
    default:
      return ErrorKind::Other;
  }
}

std::string MessageOf(DWORD code) {
  char* text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message;
  if (length != 0 && text) message.assign(text, length);
  if (text) LocalFree(text);
  // The system's texts end in a line break (and often a full stop before it).
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) message = "System error " + std::to_string(code);
  return message;
}

// Fills `error` from `code` and returns false, so that callers can `return Fail(...)`.
bool Fail(OsError* error, DWORD code) {
  if (error) {
    error->kind = KindOf(code);
    error->code = static_cast<int>(code);
    error->message = MessageOf(code);
  }
  return false;
}

bool FailLast(OsError* error) {
  return Fail(error, GetLastError());
}

HANDLE AsHandle(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

FILETIME ToFiletime(FileTime time) {
  FILETIME result;
  result.dwLowDateTime = static_cast<DWORD>(time & 0xFFFFFFFFu);
  result.dwHighDateTime = static_cast<DWORD>(time >> 32);
  return result;
}

FileTime FromFiletime(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

DWORD DesiredAccess(Access access) {
  switch (access) {
    case Access::Read:
      return GENERIC_READ;
    case Access::Write:
      return GENERIC_WRITE;
    case Access::ReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
  }
  return GENERIC_READ;
}

DWORD CreationDisposition(Disposition disposition) {
  switch (disposition) {
    case Disposition::CreateAlways:
      return CREATE_ALWAYS;
    case Disposition::CreateNew:
      return CREATE_NEW;
    case Disposition::OpenExisting:
      return OPEN_EXISTING;
  }
  return OPEN_EXISTING;
}

}  // namespace

File::~File() {
  if (IsOpen()) CloseHandle(AsHandle(handle_));
}

File File::Open(const std::string& path, const OpenOptions& options, OsError* error) {
  bool creating = options.disposition != Disposition::OpenExisting;
  if (creating ? FaultCreate(path) : FaultOpen(path)) {
    Fail(error, ERROR_ACCESS_DENIED);
    return File();
  }
  DWORD flags = options.attributes & kCreatableAttributes;
  if (flags == 0) flags = FILE_ATTRIBUTE_NORMAL;
  DWORD sharing = options.access == Access::Read ? FILE_SHARE_READ : 0;
  HANDLE handle = CreateFileA(path.c_str(), DesiredAccess(options.access), sharing, nullptr,
                              CreationDisposition(options.disposition), flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    FailLast(error);
    return File();
  }
  // A pipe, a console or a device ("NUL", "COM1") opens like a file; refuse it, as the POSIX
  // backend refuses a FIFO.
  if (!options.anyFileKind && GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    Fail(error, ERROR_INVALID_FUNCTION);
    if (error) {
      error->kind = ErrorKind::NotRegularFile;
      error->message = kNotRegularFile;
    }
    return File();
  }
  return File(reinterpret_cast<intptr_t>(handle));
}

bool File::Read(void* buffer, uint32_t size, uint32_t* got, OsError* error) {
  *got = 0;
  if (!IsOpen()) return Fail(error, ERROR_INVALID_HANDLE);
  uint32_t wanted = 0;
  if (FaultRead(size, &wanted)) return Fail(error, ERROR_READ_FAULT);
  if (wanted == 0) return true;
  DWORD read = 0;
  // At the end of the file ReadFile succeeds and reads 0 bytes.
  if (!ReadFile(AsHandle(handle_), buffer, wanted, &read, nullptr)) return FailLast(error);
  *got = read;
  return true;
}

bool File::Write(const void* buffer, uint32_t size, OsError* error) {
  if (!IsOpen()) return Fail(error, ERROR_INVALID_HANDLE);
  uint32_t allowed = size;
  bool full = FaultWrite(size, &allowed);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < allowed) {
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), bytes + done, allowed - done, &written, nullptr)) {
      return FailLast(error);
    }
    // A disk file is written whole or the call fails; a short write without an error is taken
    // as a full disk rather than retried for ever.
    if (written == 0) return Fail(error, ERROR_DISK_FULL);
    done += written;
  }
  if (full) return Fail(error, ERROR_DISK_FULL);
  return true;
}

bool File::WriteSparse(const void* buffer, uint32_t size, OsError* error) {
  return Write(buffer, size, error);
}

bool File::Seek(uint64_t offset, OsError* error) {
  if (!IsOpen()) return Fail(error, ERROR_INVALID_HANDLE);
  if (offset > static_cast<uint64_t>(INT64_MAX)) return Fail(error, ERROR_NEGATIVE_SEEK);
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(AsHandle(handle_), distance, nullptr, FILE_BEGIN)) return FailLast(error);
  return true;
}

bool File::Truncate(uint64_t size, OsError* error) {
  if (!IsOpen()) return Fail(error, ERROR_INVALID_HANDLE);
  if (size > static_cast<uint64_t>(INT64_MAX)) return Fail(error, ERROR_NEGATIVE_SEEK);
  HANDLE handle = AsHandle(handle_);
  LARGE_INTEGER length;
  if (!GetFileSizeEx(handle, &length)) return FailLast(error);
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(handle, distance, nullptr, FILE_BEGIN)) return FailLast(error);
  // SetEndOfFile at a position past the end would lengthen the file; only a longer one is cut.
  if (static_cast<uint64_t>(length.QuadPart) > size && !SetEndOfFile(handle)) {
    return FailLast(error);
  }
  return true;
}

bool File::Size(uint64_t* size, OsError* error) {
  *size = 0;
  if (!IsOpen()) return Fail(error, ERROR_INVALID_HANDLE);
  LARGE_INTEGER length;
  if (!GetFileSizeEx(AsHandle(handle_), &length)) return FailLast(error);
  *size = FaultFileSize(static_cast<uint64_t>(length.QuadPart));
  return true;
}

bool File::GetTimes(FileTimes* times, OsError* error) {
  *times = FileTimes();
  if (!IsOpen()) return Fail(error, ERROR_INVALID_HANDLE);
  FILETIME creation, access, write;
  if (!GetFileTime(AsHandle(handle_), &creation, &access, &write)) return FailLast(error);
  times->creation = FromFiletime(creation);
  times->lastAccess = FromFiletime(access);
  times->lastWrite = FromFiletime(write);
  return true;
}

bool File::SetTimes(const FileTimes& times, OsError* error) {
  if (!IsOpen()) return Fail(error, ERROR_INVALID_HANDLE);
  // A time of 0 is "not known": a null pointer leaves that stamp as it is.
  FILETIME creation = ToFiletime(times.creation);
  FILETIME access = ToFiletime(times.lastAccess);
  FILETIME write = ToFiletime(times.lastWrite);
  if (!SetFileTime(AsHandle(handle_), times.creation ? &creation : nullptr,
                   times.lastAccess ? &access : nullptr, times.lastWrite ? &write : nullptr)) {
    return FailLast(error);
  }
  return true;
}

bool File::Close(OsError* error) {
  if (!IsOpen()) return true;
  HANDLE handle = AsHandle(handle_);
  handle_ = kNoHandle;
  if (!CloseHandle(handle)) return FailLast(error);
  return true;
}

// Windows keeps attributes, not permission bits.
uint32_t PermissionsOf(const std::string&) {
  return kDefaultPermissions;
}

uint32_t GetAttributes(const std::string& path, OsError* error) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) FailLast(error);
  return attributes;
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The attribute query examines a symbolic link or junction itself, not its target.
bool NameTaken(const std::string& path) {
  return Exists(path);
}

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolder(const std::string& path, OsError* error) {
  if (FaultCreateFolder()) return Fail(error, ERROR_ACCESS_DENIED);
  if (!CreateDirectoryA(path.c_str(), nullptr)) return FailLast(error);
  return true;
}

bool RemoveFolder(const std::string& path, OsError* error) {
  if (!RemoveDirectoryA(path.c_str())) return FailLast(error);
  return true;
}

bool DeleteFile(const std::string& path, OsError* error) {
  if (!DeleteFileA(path.c_str())) return FailLast(error);
  return true;
}

bool DeleteOwnFile(const std::string& path, OsError* error) {
  if (DeleteFileA(path.c_str())) return true;
  if (GetLastError() != ERROR_ACCESS_DENIED) return FailLast(error);
  if (!SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) || !DeleteFileA(path.c_str()))
    return FailLast(error);
  return true;
}

bool ReplaceFile(const std::string& from, const std::string& to, OsError* error) {
  if (FaultReplace()) return Fail(error, ERROR_ACCESS_DENIED);
  if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return FailLast(error);
  return true;
}

namespace {

// The file's identity (volume and index) when it can be examined. Opened for no access with
// full sharing, so that files the job holds open can still be examined; folders need the
// backup-semantics flag. `flags` may add FILE_FLAG_OPEN_REPARSE_POINT, for a link itself.
bool IdentityInformation(const std::string& path, BY_HANDLE_FILE_INFORMATION* info,
                         DWORD flags = 0) {
  HANDLE handle =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileInformationByHandle(handle, info) != 0;
  CloseHandle(handle);
  return ok;
}

}  // namespace

FileIdentity IdentityOf(const std::string& path) {
  FileIdentity identity;
  BY_HANDLE_FILE_INFORMATION info;
  if (!IdentityInformation(path, &info, FILE_FLAG_OPEN_REPARSE_POINT)) return identity;
  identity.exists = true;
  identity.volume = info.dwVolumeSerialNumber;
  identity.file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return identity;
}

// MoveFileExA without MOVEFILE_REPLACE_EXISTING fails on a taken name (ERROR_ALREADY_EXISTS).
// Windows has no exchange of two names, so the file to replace is identified just before the
// move that replaces it: only that moment is left for another file to take its place.
bool RenameReplacingOnly(const std::string& from, const std::string& to,
                         const FileIdentity& replaceable, OsError* error) {
  if (FaultReplace()) return Fail(error, ERROR_ACCESS_DENIED);
  DWORD flags = 0;
  if (replaceable.exists) {
    FileIdentity there = IdentityOf(to);
    if (there.exists && there != replaceable) return Fail(error, ERROR_ALREADY_EXISTS);
    if (there.exists) flags = MOVEFILE_REPLACE_EXISTING;
  }
  if (!MoveFileExA(from.c_str(), to.c_str(), flags)) return FailLast(error);
  return true;
}

std::string FullPath(const std::string& path) {
  std::vector<char> buffer(MAX_PATH + 1);
  for (;;) {
    DWORD length =
        GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return path;
    if (length < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

bool ListFolder(const std::string& folder, std::vector<std::string>* names, OsError* error) {
  names->clear();
  WIN32_FIND_DATAA entry;
  std::string pattern = folder;
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != ':') pattern += '\\';
  HANDLE search = FindFirstFileA((pattern + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return FailLast(error);
  do {
    if (strcmp(entry.cFileName, ".") != 0 && strcmp(entry.cFileName, "..") != 0)
      names->push_back(entry.cFileName);
  } while (FindNextFileA(search, &entry));
  DWORD code = GetLastError();  // ERROR_NO_MORE_FILES at the end of the listing
  FindClose(search);
  return code == ERROR_NO_MORE_FILES || Fail(error, code);
}

// Two existing files are the same when the system gives them one identity (this also sees
// through short names and differences of case); otherwise the full paths are compared without
// regard to case, as Windows names are.
bool SamePath(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  if (IdentityInformation(a, &first) && IdentityInformation(b, &second)) {
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
  }
  return lstrcmpiA(FullPath(a).c_str(), FullPath(b).c_str()) == 0;
}

const char* LocalNameProblem(const std::string& name) {
  return WindowsNameProblem(name);
}

}  // namespace platform

#endif  // _WIN32
