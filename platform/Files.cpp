// The members of File that need no system call; both backends share them.
#include "platform/Files.h"

#include <utility>

namespace platform {

File::File(File&& other) noexcept : handle_(other.handle_) {
  other.handle_ = kNoHandle;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    File previous(std::move(*this));  // its destructor closes the handle this file had
    handle_ = other.handle_;
    other.handle_ = kNoHandle;
  }
  return *this;
}

bool File::ReadFully(void* buffer, uint32_t size, uint32_t* got, OsError* error) {
  *got = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (*got < size) {
    uint32_t part = 0;
    if (!Read(bytes + *got, size - *got, &part, error)) return false;
    if (part == 0) break;  // end of file
    *got += part;
  }
  return true;
}

bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.exists == b.exists && a.volume == b.volume && a.file == b.file;
}

}  // namespace platform
