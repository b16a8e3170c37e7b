#include "platform/Gcrypt.h"

#include <gcrypt.h>

#include <mutex>

namespace platform {

void StartGcrypt() {
  static std::once_flag started;
  std::call_once(started, [] {
    // The version check is what initialises the library; the finished mark tells it that
    // no further set-up follows, so it does not warn of a missing initialisation.
    gcry_check_version(GCRYPT_VERSION);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  });
}

bool GcryptFailure(unsigned int code, const char* call, OsError* error) {
  if (error) {
    error->kind = ErrorKind::Other;
    error->code = static_cast<int>(code);
    error->message = std::string(call) + ": " + gcry_strerror(code);
  }
  return false;
}

}  // namespace platform
