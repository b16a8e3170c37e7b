// Win32 backend of platform/Sha256.h, on CNG (bcrypt.dll): one algorithm provider and one hash
// object per digest. The hash object's memory is asked of the provider and owned here, which
// every CNG version accepts (only newer ones allocate it themselves). A finished CNG hash
// cannot be fed again, so Final closes it and creates the next one.
//
// Errors: the NTSTATUS of the failing call; CNG has no message table of its own, so the text
// names the call and the status in hexadecimal.
#ifdef _WIN32

#include "platform/Sha256.h"

#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <cstdio>
#include <vector>

#include "platform/FaultHooks.h"

namespace platform {

namespace {

// What a hash that the fault plan fails reports: STATUS_UNSUCCESSFUL.
constexpr NTSTATUS kInjectedFailure = static_cast<NTSTATUS>(0xC0000001L);

}  // namespace

struct Sha256::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  std::vector<UCHAR> hashObject;
  NTSTATUS status = 0;  // of the last failing call, while `failedCall` is set
  const char* failedCall = nullptr;

  State() {
    if (Check(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0),
              "BCryptOpenAlgorithmProvider")) {
      DWORD length = 0;
      ULONG got = 0;
      if (Check(BCryptGetProperty(algorithm, BCRYPT_OBJECT_LENGTH,
                                  reinterpret_cast<PUCHAR>(&length), sizeof length, &got, 0),
                "BCryptGetProperty")) {
        hashObject.resize(length);
        Start();
      }
    } else {
      algorithm = nullptr;
    }
  }
  ~State() {
    if (hash) BCryptDestroyHash(hash);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
  }

  // True when `result` is a success; otherwise keeps it as the reason of the failure.
  bool Check(NTSTATUS result, const char* call) {
    if (BCRYPT_SUCCESS(result)) return true;
    status = result;
    failedCall = call;
    return false;
  }

  // Starts a new digest: a fresh hash object in the same memory.
  void Start() {
    if (hash) BCryptDestroyHash(hash);
    hash = nullptr;
    if (!algorithm || hashObject.empty()) return;
    if (!Check(BCryptCreateHash(algorithm, &hash, hashObject.data(),
                                static_cast<ULONG>(hashObject.size()), nullptr, 0, 0),
               "BCryptCreateHash")) {
      hash = nullptr;
      return;
    }
    failedCall = nullptr;
  }

  bool Fail(OsError* error) const {
    if (error) {
      char text[96];
      std::snprintf(text, sizeof text, "%s failed with status 0x%08lX",
                    failedCall ? failedCall : "CNG", static_cast<unsigned long>(status));
      error->kind = ErrorKind::Other;
      error->code = static_cast<int>(status);
      error->message = text;
    }
    return false;
  }
};

Sha256::Sha256() : state_(new State) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&& other) noexcept = default;
Sha256& Sha256::operator=(Sha256&& other) noexcept = default;

bool Sha256::Update(const void* data, size_t size, OsError* error) {
  State& state = *state_;
  if (!state.hash) return state.Fail(error);
  auto* bytes = static_cast<const UCHAR*>(data);
  // BCryptHashData takes a 32-bit count.
  while (size > 0) {
    ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
    NTSTATUS result = FaultHash(part)
                          ? kInjectedFailure
                          : BCryptHashData(state.hash, const_cast<PUCHAR>(bytes), part, 0);
    if (!state.Check(result, "BCryptHashData")) {
      BCryptDestroyHash(state.hash);
      state.hash = nullptr;
      return state.Fail(error);
    }
    bytes += part;
    size -= part;
  }
  return true;
}

bool Sha256::Final(Sha256Digest* digest, OsError* error) {
  State& state = *state_;
  bool ok = state.hash && state.Check(BCryptFinishHash(state.hash, digest->data(),
                                                       static_cast<ULONG>(digest->size()), 0),
                                      "BCryptFinishHash");
  OsError failure;
  if (!ok) state.Fail(&failure);
  state.Start();
  if (ok) return true;
  if (error) *error = failure;
  return false;
}

bool Sha256::CopyFrom(const Sha256& other, OsError* error) {
  State& state = *state_;
  if (!other.state_->hash) return other.state_->Fail(error);
  if (state.hash) BCryptDestroyHash(state.hash);
  state.hash = nullptr;
  if (state.hashObject.empty() ||
      !state.Check(BCryptDuplicateHash(other.state_->hash, &state.hash, state.hashObject.data(),
                                       static_cast<ULONG>(state.hashObject.size()), 0),
                   "BCryptDuplicateHash")) {
    state.hash = nullptr;
    return state.Fail(error);
  }
  return true;
}

}  // namespace platform

#endif
