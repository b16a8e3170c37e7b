// POSIX backend of platform/CodePage.h.
#include "platform/CodePage.h"

namespace platform {

bool TypedTextWasWindows1252() {
  return false;
}

}  // namespace platform
