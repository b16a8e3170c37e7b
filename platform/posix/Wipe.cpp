// POSIX backend of platform/Wipe.h: glibc's explicit_bzero, which the compiler does not drop.
#ifndef _WIN32

#include "platform/Wipe.h"

#include <string.h>

namespace platform {

void Wipe(void* data, size_t size) {
  if (size > 0) explicit_bzero(data, size);
}

}  // namespace platform

#endif
