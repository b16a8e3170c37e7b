// Win32 backend of platform/Registry.h.
#ifdef _WIN32

#include "platform/Registry.h"

#include <windows.h>

#include <vector>

namespace platform {

namespace {

HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot:
      return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser:
      return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine:
      return HKEY_LOCAL_MACHINE;
  }
  return HKEY_CURRENT_USER;
}

}  // namespace

bool WriteRegistryText(RegistryRoot root, const std::string& key, const char* valueName,
                       const std::string& data) {
  HKEY handle;
  if (RegCreateKeyExA(RootKey(root), key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The size counts the terminating NUL, which c_str() supplies.
  LONG result =
      RegSetValueExA(handle, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>(data.size() + 1));
  RegCloseKey(handle);
  return result == ERROR_SUCCESS;
}

// A REG_SZ value need not be stored with its terminator, so the text is taken up to the first
// NUL within the bytes that came, and a value that fills the limit without one does not fit.
std::string ReadRegistryText(RegistryRoot root, const std::string& key, const char* valueName,
                             uint32_t maxBytes) {
  if (maxBytes == 0) return std::string();
  HKEY handle;
  if (RegCreateKeyExA(RootKey(root), key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ,
                      nullptr, &handle, nullptr) != ERROR_SUCCESS) {
    return std::string();
  }
  std::vector<char> buffer(maxBytes, '\0');
  DWORD type = 0;
  DWORD size = maxBytes;
  LONG result = RegQueryValueExA(handle, valueName, nullptr, &type,
                                 reinterpret_cast<BYTE*>(buffer.data()), &size);
  RegCloseKey(handle);
  if (result != ERROR_SUCCESS || type != REG_SZ) return std::string();
  size_t length = 0;
  while (length < size && buffer[length] != '\0') ++length;
  if (length >= maxBytes) return std::string();
  return std::string(buffer.data(), length);
}

std::string DesktopFolder(uint32_t maxBytes) {
  std::string folder = ReadRegistryText(
      RegistryRoot::CurrentUser,
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Desktop", maxBytes);
  // The entry is stored without a trailing backslash; one typed in by hand is dropped, except
  // after a drive ("C:\").
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return folder;
}

}  // namespace platform

#endif  // _WIN32
