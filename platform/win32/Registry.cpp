// Win32 backend of platform/Registry.h.
#ifdef _WIN32

#include "platform/Registry.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shlobj.h>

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

namespace {

class Win32Registry : public RegistryStore {
 public:
  bool WriteText(RegistryRoot root, const std::string& key, const char* valueName,
                 const std::string& data) override {
    return WriteRegistryText(root, key, valueName, data);
  }

  std::optional<std::string> QueryText(RegistryRoot root, const std::string& key,
                                       const char* valueName) override {
    HKEY handle;
    if (RegOpenKeyExA(RootKey(root), key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    DWORD type = 0;
    DWORD size = 0;
    LONG result = RegQueryValueExA(handle, valueName, nullptr, &type, nullptr, &size);
    std::vector<char> buffer(size + 1, '\0');
    if (result == ERROR_SUCCESS && type == REG_SZ) {
      result = RegQueryValueExA(handle, valueName, nullptr, &type,
                                reinterpret_cast<BYTE*>(buffer.data()), &size);
    }
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    // As stored, with or without its terminator: the text ends at the first NUL.
    return std::string(buffer.data());
  }

  bool DeleteValue(RegistryRoot root, const std::string& key, const char* valueName) override {
    HKEY handle;
    LONG result = RegOpenKeyExA(RootKey(root), key.c_str(), 0, KEY_SET_VALUE, &handle);
    if (result == ERROR_FILE_NOT_FOUND) return true;
    if (result != ERROR_SUCCESS) return false;
    result = RegDeleteValueA(handle, valueName);
    RegCloseKey(handle);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
  }

  // RegDeleteKeyA itself refuses only a key with subkeys; one that still holds values (another
  // program's) must stay too, so the counts are asked first.
  bool DeleteKeyIfEmpty(RegistryRoot root, const std::string& key) override {
    HKEY handle;
    if (RegOpenKeyExA(RootKey(root), key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) {
      return false;
    }
    DWORD subkeys = 0;
    DWORD values = 0;
    LONG result = RegQueryInfoKeyA(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                   &values, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS || subkeys != 0 || values != 0) return false;
    return RegDeleteKeyA(RootKey(root), key.c_str()) == ERROR_SUCCESS;
  }

  void NotifyAssociationsChanged() override {
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  }
};

}  // namespace

RegistryStore& SystemRegistry() {
  static Win32Registry registry;
  return registry;
}

}  // namespace platform

#endif  // _WIN32
