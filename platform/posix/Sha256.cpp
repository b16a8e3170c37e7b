// POSIX backend of platform/Sha256.h, on OpenSSL's EVP digest interface (libcrypto), which uses
// the processor's SHA instructions where it has them.
//
// Errors: the first code in OpenSSL's thread-local error queue, with its text; the queue is
// emptied so that a later failure does not report an old one.
#ifndef _WIN32

#include "platform/Sha256.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <utility>

#include "platform/FaultHooks.h"

namespace platform {

namespace {

bool Fail(OsError* error, unsigned long code) {
  ERR_clear_error();
  if (error) {
    error->kind = ErrorKind::Other;
    error->code = static_cast<int>(code);
    char text[256] = "OpenSSL could not compute the SHA-256 digest";
    if (code != 0) ERR_error_string_n(code, text, sizeof text);
    error->message = text;
  }
  return false;
}

}  // namespace

struct Sha256::State {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  bool started = false;          // false: the last start failed, and `startError` says why
  unsigned long startError = 0;  // OpenSSL's code for that failure

  State() { Start(); }
  ~State() { EVP_MD_CTX_free(context); }

  void Start() {
    started = context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
    startError = started ? 0 : ERR_get_error();
  }
};

Sha256::Sha256() : state_(new State) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&& other) noexcept = default;
Sha256& Sha256::operator=(Sha256&& other) noexcept = default;

bool Sha256::Update(const void* data, size_t size, OsError* error) {
  if (!state_->started) return Fail(error, state_->startError);
  if (FaultHash(size) || EVP_DigestUpdate(state_->context, data, size) != 1) {
    state_->started = false;
    state_->startError = ERR_get_error();
    return Fail(error, state_->startError);
  }
  return true;
}

bool Sha256::Final(Sha256Digest* digest, OsError* error) {
  unsigned int length = 0;
  bool ok = state_->started && EVP_DigestFinal_ex(state_->context, digest->data(), &length) == 1 &&
            length == kSha256Size;
  unsigned long code = state_->started ? ERR_get_error() : state_->startError;
  state_->Start();
  return ok || Fail(error, code);
}

bool Sha256::CopyFrom(const Sha256& other, OsError* error) {
  if (!other.state_->started) return Fail(error, other.state_->startError);
  if (!state_->context || EVP_MD_CTX_copy_ex(state_->context, other.state_->context) != 1) {
    state_->started = false;
    state_->startError = ERR_get_error();
    return Fail(error, state_->startError);
  }
  state_->started = true;
  return true;
}

}  // namespace platform

#endif
