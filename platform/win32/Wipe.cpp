// Win32 backend of platform/Wipe.h: SecureZeroMemory, which the compiler does not drop.
#ifdef _WIN32

#include "platform/Wipe.h"

#include <windows.h>

namespace platform {

void Wipe(void* data, size_t size) {
  if (size > 0) SecureZeroMemory(data, size);
}

}  // namespace platform

#endif
