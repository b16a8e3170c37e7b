/*
 * Keeps a running MD5 in one libgcrypt handle, which Update feeds and Final reads and resets for
 * the next digest; Md5Of hashes a single buffer without such a handle.
 */
#include "platform/Md5.h"

#include <gcrypt.h>

#include <cstring>
#include <utility>

#include "platform/Gcrypt.h"

namespace platform {

Md5::Md5() {
  StartGcrypt();
  gcry_md_hd_t handle = nullptr;
  // Md5Available, which every user asks first, tells why this could fail.
  if (gcry_md_open(&handle, GCRY_MD_MD5, 0) == 0) handle_ = handle;
}

Md5::~Md5() {
  if (handle_) gcry_md_close(static_cast<gcry_md_hd_t>(handle_));
}

Md5::Md5(Md5&& other) noexcept : handle_(other.handle_) {
  other.handle_ = nullptr;
}

// The handle held here passes to `other`, whose destructor closes it; self-assignment changes
// nothing.
Md5& Md5::operator=(Md5&& other) noexcept {
  std::swap(handle_, other.handle_);
  return *this;
}

void Md5::Update(const void* data, size_t size) {
  if (handle_ && size) gcry_md_write(static_cast<gcry_md_hd_t>(handle_), data, size);
}

Md5Digest Md5::Final() {
  Md5Digest digest{};
  // A moved-from object has no handle either, so it also gives zeros.
  if (!handle_) return digest;
  auto handle = static_cast<gcry_md_hd_t>(handle_);
  // The returned pointer refers to memory inside the handle, so the bytes are copied before the
  // reset.
  std::memcpy(digest.data(), gcry_md_read(handle, GCRY_MD_MD5), digest.size());
  gcry_md_reset(handle);
  return digest;
}

Md5Digest Md5Of(const void* data, size_t size) {
  StartGcrypt();
  Md5Digest digest{};
  gcry_md_hash_buffer(GCRY_MD_MD5, digest.data(), data, size);
  return digest;
}

bool Md5Available(std::string* error) {
  StartGcrypt();
  gcry_error_t status = gcry_md_test_algo(GCRY_MD_MD5);
  if (status == 0) return true;
  if (error) *error = std::string("MD5 is not available: ") + gcry_strerror(status);
  return false;
}

}  // namespace platform
