// POSIX backend of platform/Random.h, on Linux's getrandom: it blocks only until the kernel's
// generator has been seeded once after boot, and then always gives what is asked, except that
// a signal may cut a large request short or end it (EINTR), so the call is repeated for the rest.
#ifndef _WIN32

#include "platform/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/FaultHooks.h"

namespace platform {

bool RandomBytes(void* data, size_t size, OsError* error) {
  auto* bytes = static_cast<uint8_t*>(data);
  while (size > 0) {
    ssize_t got = FaultRandom() ? (errno = ENOSYS, -1) : getrandom(bytes, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      int code = got < 0 ? errno : EIO;
      if (error) {
        error->kind = ErrorKind::Other;
        error->code = code;
        error->message = std::string("getrandom: ") + std::strerror(code);
      }
      return false;
    }
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace platform

#endif
