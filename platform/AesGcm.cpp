/*
 * Seals and opens AES-256-GCM messages through one libgcrypt handle, which SetKey opens on first
 * use and later keys and messages reuse. Both directions begin with StartMessage, then run the
 * payload through the cipher, and only then take or check the tag, since the tag covers all that
 * went before. A failing step skips the ones after it, and `call` keeps the name of the last step
 * tried for the error report.
 */
#include "platform/AesGcm.h"

#include <gcrypt.h>

#include "platform/Gcrypt.h"
#include "platform/Wipe.h"

namespace platform {

// gcry_cipher_close wipes the handle, the key schedule with it.
struct AesGcm::State {
  gcry_cipher_hd_t handle = nullptr;
  // Separate from `handle`, which stays open when gcry_cipher_setkey fails; Seal and Open refuse
  // to run while this is false.
  bool keyed = false;
  ~State() {
    if (handle) gcry_cipher_close(handle);
  }
};

namespace {

constexpr gcry_error_t kNoKey = GPG_ERR_MISSING_KEY;

// Sets the nonce (which also starts a new message) and feeds the associated data.
gcry_error_t StartMessage(gcry_cipher_hd_t handle, const uint8_t* nonce, size_t nonceSize,
                          const void* associated, size_t associatedSize, const char** call) {
  // A nonce of no bytes would be accepted by some implementations and gives away the
  // authentication key; it is never a valid nonce.
  *call = "gcry_cipher_setiv";
  if (nonceSize == 0) return GPG_ERR_INV_LENGTH;
  gcry_error_t result = gcry_cipher_setiv(handle, nonce, nonceSize);
  // Without associated data this returns the result of gcry_cipher_setiv, be it failure or
  // success.
  if (result != 0 || associatedSize == 0) return result;
  *call = "gcry_cipher_authenticate";
  return gcry_cipher_authenticate(handle, associated, associatedSize);
}

}  // namespace

AesGcm::AesGcm() : state_(new State) {}
// Defaulted here because unique_ptr needs the complete State to delete it.
AesGcm::~AesGcm() = default;
// The moved-from object is left without a State: it may only be destroyed or assigned to.
AesGcm::AesGcm(AesGcm&& other) noexcept = default;
AesGcm& AesGcm::operator=(AesGcm&& other) noexcept = default;

bool AesGcm::SetKey(const uint8_t* key, OsError* error) {
  StartGcrypt();
  State& state = *state_;
  // Cleared first, so that a failed change of key leaves the object without a key instead of still
  // marked as holding one.
  state.keyed = false;
  if (!state.handle) {
    gcry_error_t result =
        gcry_cipher_open(&state.handle, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0);
    if (result != 0) {
      state.handle = nullptr;
      return GcryptFailure(result, "gcry_cipher_open", error);
    }
  }
  gcry_error_t result = gcry_cipher_setkey(state.handle, key, kAesGcmKeySize);
  if (result != 0) return GcryptFailure(result, "gcry_cipher_setkey", error);
  state.keyed = true;
  return true;
}

bool AesGcm::Seal(const uint8_t* nonce, size_t nonceSize, const void* associated,
                  size_t associatedSize, const void* plain, size_t size, void* sealed,
                  uint8_t tag[kAesGcmTagSize], OsError* error) {
  State& state = *state_;
  if (!state.keyed) return GcryptFailure(kNoKey, "AES-GCM", error);
  const char* call = nullptr;
  gcry_error_t result =
      StartMessage(state.handle, nonce, nonceSize, associated, associatedSize, &call);
  if (result == 0) {
    call = "gcry_cipher_encrypt";
    // In place when the buffers are the same: libgcrypt takes no input buffer for that.
    result = plain == sealed ? gcry_cipher_encrypt(state.handle, sealed, size, nullptr, 0)
                             : gcry_cipher_encrypt(state.handle, sealed, size, plain, size);
  }
  if (result == 0) {
    call = "gcry_cipher_gettag";
    result = gcry_cipher_gettag(state.handle, tag, kAesGcmTagSize);
  }
  return result == 0 || GcryptFailure(result, call, error);
}

GcmOpened AesGcm::Open(const uint8_t* nonce, size_t nonceSize, const void* associated,
                       size_t associatedSize, const void* sealed, size_t size, void* plain,
                       const uint8_t tag[kAesGcmTagSize], OsError* error) {
  State& state = *state_;
  if (!state.keyed) {
    GcryptFailure(kNoKey, "AES-GCM", error);
    return GcmOpened::Failed;
  }
  const char* call = nullptr;
  gcry_error_t result =
      StartMessage(state.handle, nonce, nonceSize, associated, associatedSize, &call);
  if (result == 0) {
    call = "gcry_cipher_decrypt";
    result = plain == sealed ? gcry_cipher_decrypt(state.handle, plain, size, nullptr, 0)
                             : gcry_cipher_decrypt(state.handle, plain, size, sealed, size);
  }
  if (result == 0) {
    call = "gcry_cipher_checktag";
    result = gcry_cipher_checktag(state.handle, tag, kAesGcmTagSize);
    if (result == 0) return GcmOpened::Authentic;
  }
  // Reached by a mismatched tag and a failed call alike. Deciphering fills `plain` before the tag
  // is checked, so it may hold unverified bytes. When opened in place, this erases the sealed
  // bytes too.
  Wipe(plain, size);
  // gcry_err_code strips the error source that libgcrypt packs into the value, which would spoil a
  // direct comparison.
  if (gcry_err_code(result) == GPG_ERR_CHECKSUM) return GcmOpened::NotAuthentic;
  GcryptFailure(result, call, error);
  return GcmOpened::Failed;
}

}  // namespace platform
