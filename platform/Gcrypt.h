// libgcrypt, the cryptographic library linked into both systems' programs. It must be started
// once per process before its first use; every wrapper of it calls StartGcrypt first.
#pragma once

namespace platform {

// Starts libgcrypt once for the process (later calls do nothing); safe from any thread.
void StartGcrypt();

}  // namespace platform
