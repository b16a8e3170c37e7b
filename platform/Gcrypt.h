// libgcrypt, the cryptographic library linked into both systems' programs. It must be started
// once per process before its first use; every wrapper of it calls StartGcrypt first.
#pragma once

#include "platform/Files.h"

namespace platform {

// Starts libgcrypt once for the process (later calls do nothing); safe from any thread.
void StartGcrypt();

// The failure of libgcrypt's call `call` with error code `code` (a gcry_error_t) as an OsError of
// kind Other: the code and "call: libgcrypt's text". Returns false, for `return GcryptFailure(..)`.
bool GcryptFailure(unsigned int code, const char* call, OsError* error);

}  // namespace platform
