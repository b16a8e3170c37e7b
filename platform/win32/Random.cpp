// Win32 backend of platform/Random.h, on CNG's BCryptGenRandom with the system's preferred
// generator (no algorithm handle to open). It takes a 32-bit count, so a large request goes in
// parts.
#ifdef _WIN32

#include "platform/Random.h"

#include <windows.h>

#include "platform/FaultHooks.h"
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <cstdint>
#include <cstdio>

namespace platform {

bool RandomBytes(void* data, size_t size, OsError* error) {
  auto* bytes = static_cast<UCHAR*>(data);
  while (size > 0) {
    ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
    // An injected fault fails as STATUS_NOT_IMPLEMENTED (ntstatus.h clashes with windows.h).
    NTSTATUS status = FaultRandom()
                          ? static_cast<NTSTATUS>(0xC0000002)
                          : BCryptGenRandom(nullptr, bytes, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status)) {
      if (error) {
        char text[64];
        std::snprintf(text, sizeof text, "BCryptGenRandom failed with status 0x%08lX",
                      static_cast<unsigned long>(status));
        error->kind = ErrorKind::Other;
        error->code = static_cast<int>(status);
        error->message = text;
      }
      return false;
    }
    bytes += part;
    size -= part;
  }
  return true;
}

}  // namespace platform

#endif
