// platform/Sha256.h on libgcrypt's message digests, the same code on both systems. libgcrypt
// uses the processor's SHA instructions where it has them: natively it hashes as fast as
// OpenSSL's libcrypto, and under Wine six times as fast as Wine's CNG, the two it replaces.
//
// Errors: libgcrypt's code for the failing call. Only making a digest (gcry_md_open) and copying
// one (gcry_md_copy) can fail; feeding and finishing cannot, except that the fault plan can fail
// an update (GPG_ERR_GENERAL), which loses the digest as a failing hash would.
#include "platform/Sha256.h"

#include <gcrypt.h>

#include <cstring>

#include "platform/FaultHooks.h"
#include "platform/Gcrypt.h"

namespace platform {

struct Sha256::State {
  gcry_md_hd_t handle = nullptr;  // null: the last open or copy failed, and `failure` says why
  gcry_error_t failure = 0;
  const char* failedCall = nullptr;

  State() {
    StartGcrypt();
    Open();
  }
  ~State() { Close(); }

  void Open() {
    failure = gcry_md_open(&handle, GCRY_MD_SHA256, 0);
    failedCall = "gcry_md_open";
    if (failure != 0) handle = nullptr;
  }
  void Close() {
    if (handle) gcry_md_close(handle);
    handle = nullptr;
  }
  bool Fail(OsError* error) const { return GcryptFailure(failure, failedCall, error); }
};

Sha256::Sha256() : state_(new State) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&& other) noexcept = default;
Sha256& Sha256::operator=(Sha256&& other) noexcept = default;

bool Sha256::Update(const void* data, size_t size, OsError* error) {
  State& state = *state_;
  if (!state.handle) return state.Fail(error);
  if (FaultHash(size)) {
    state.Close();
    state.failure = GPG_ERR_GENERAL;
    state.failedCall = "gcry_md_write";
    return state.Fail(error);
  }
  gcry_md_write(state.handle, data, size);
  return true;
}

bool Sha256::Final(Sha256Digest* digest, OsError* error) {
  State& state = *state_;
  if (!state.handle) {
    bool ok = state.Fail(error);
    state.Open();
    return ok;
  }
  std::memcpy(digest->data(), gcry_md_read(state.handle, GCRY_MD_SHA256), kSha256Size);
  gcry_md_reset(state.handle);
  return true;
}

bool Sha256::CopyFrom(const Sha256& other, OsError* error) {
  if (!other.state_->handle) return other.state_->Fail(error);
  State& state = *state_;
  state.Close();
  state.failure = gcry_md_copy(&state.handle, other.state_->handle);
  state.failedCall = "gcry_md_copy";
  if (state.failure != 0) {
    state.handle = nullptr;
    return state.Fail(error);
  }
  return true;
}

}  // namespace platform
