// The key of one sealed set (SealedFormat.h) and the sealing and opening of its chunks.
//
// The key is Argon2id of the encryption string's bytes (UTF-8, as typed on either system) and
// the record's salt, at the record's cost: 32 bytes for AES-256-GCM. It lives in its
// SealedCipher and is wiped with it; it is never written anywhere. The string is the caller's
// to wipe.
//
// A wrong string shows within the derivation, before a chunk is read: the record's key check
// is the GCM tag of no bytes under the key, which only the set's own key gives. It depends on
// the key alone, so that a damaged header or chunk is told apart from a wrong string: with the
// key check right, a chunk that fails is a damaged segment, the first chunk of the first
// segment included. What cannot be told apart is damage to the bytes the key check stands on
// (the salt, the cost, the key check itself): a set with one of them changed reads as a wrong
// string, since no key then matches its check.
//
// Error contract: each function that can fail gives nullptr on success, or the failure's text
// for a notice (the file is named beside it) and, where the system or libgcrypt failed, the
// reason in the OsError it is given.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/SealedFormat.h"
#include "platform/AesGcm.h"

constexpr char kWrongEncryptionString[] = "The encryption string is wrong";
// A sealed set keeps a secret only with a string of the user's: there is no default one.
constexpr char kEmptyEncryptionString[] = "An enciphered set needs an encryption string";
constexpr char kNoRandomBytes[] = "The system gave no random bytes";
constexpr char kCannotDeriveKey[] = "Cannot derive the key";
constexpr char kCipherFailed[] = "The cipher failed";
constexpr char kNotOnChunks[] = "A block does not lie on the chunks of its segment";

// What the opening of chunks finds.
enum class ChunkCheck {
  Authentic,  // every chunk is the set's, in its place: the plain bytes are out
  Damaged,    // a chunk is not the set's, not in its place, or not whole: nothing is out
  Failed,     // libgcrypt failed; `error` says why
};

class SealedCipher {
 public:
  SealedCipher() = default;
  ~SealedCipher();
  SealedCipher(SealedCipher&& other) noexcept;
  SealedCipher& operator=(SealedCipher&& other) noexcept;
  SealedCipher(const SealedCipher&) = delete;
  SealedCipher& operator=(const SealedCipher&) = delete;

  // For a new set of `header`: a record with `cost`, a salt and a nonce prefix from the
  // system's random source, the key derived from `encryptionString` (kEmptyEncryptionString
  // when it is empty), and the record's key check. head() is then the first segment's head.
  static const char* ForNewSet(const std::string& encryptionString, const SegmentHeader& header,
                               const platform::Argon2Cost& cost, SealedCipher* cipher,
                               platform::OsError* error);

  // For the set whose first segment begins with `head` (see DecodeSealedHead): the key derived
  // from `encryptionString`, checked against the record's key check (kWrongEncryptionString
  // when it does not match, kEmptyEncryptionString for an empty string).
  static const char* ForSet(const std::string& encryptionString, const SealedHead& head,
                            SealedCipher* cipher, platform::OsError* error);

  // For the set of `head` with the 32-byte `key` already derived; the caller may wipe its copy.
  // ForNewSet and ForSet end here; tests and a second thread's copy begin here.
  static const char* FromKey(const uint8_t key[platform::kAesGcmKeySize], const SealedHead& head,
                             SealedCipher* cipher, platform::OsError* error);

  // Another SealedCipher with the same key and head, for a thread of its own.
  const char* Duplicate(SealedCipher* copy, platform::OsError* error) const;
  // Takes `head` as the head of the set, with the same key: a split makes the key before it
  // knows the header that it writes. kSealedSegmentDamaged, changing nothing, when `head` holds
  // another record than this cipher's.
  const char* Rebind(const SealedHead& head);

  // The head as the first segment stores it: the associated data of every chunk.
  const SealedHead& head() const { return head_; }

  // Seals `size` plain bytes (1 to kChunkSize) as chunk `chunk` of segment `segment`, `last`
  // for the segment's last chunk, into `stored`: size + kChunkTagSize bytes, the enciphered
  // bytes then the tag. `plain` and `stored` lie apart, or `stored` is `plain`.
  const char* SealChunk(uint32_t segment, uint32_t chunk, bool last, const uint8_t* plain,
                        uint32_t size, uint8_t* stored, platform::OsError* error);
  // Opens the `storedSize` bytes at `stored` (kChunkTagSize + 1 to kStoredChunkSize) as chunk
  // `chunk` of segment `segment` into `plain`: storedSize - kChunkTagSize bytes, apart from
  // `stored` or at `stored` itself. Unless Authentic, `plain` holds nothing of the chunk.
  ChunkCheck OpenChunk(uint32_t segment, uint32_t chunk, bool last, const uint8_t* stored,
                       uint32_t storedSize, uint8_t* plain, platform::OsError* error);

  // The copy loop's view: a block of `size` plain bytes at `plainOffset` of segment `segment`'s
  // payload of `payloadSize` plain bytes. The block starts on a chunk (plainOffset a multiple of
  // kChunkSize) and holds whole chunks, or ends the payload. Its sealed chunks go to `stored`
  // (apart from `plain`), StoredPayloadSize-wise: `*storedSize` bytes.
  const char* SealBlock(uint32_t segment, uint32_t plainOffset, const uint8_t* plain, uint32_t size,
                        uint32_t payloadSize, uint8_t* stored, uint32_t* storedSize,
                        platform::OsError* error);
  // Opens a block of `size` stored bytes at `storedOffset` of segment `segment`'s sealed
  // payload of `payloadStoredSize` bytes (as the segment file holds it). The block starts on a
  // stored chunk (storedOffset a multiple of kStoredChunkSize) and holds whole ones, or ends the
  // payload. The plain bytes go to `plain` (apart from `stored`): `*plainSize` of them. A
  // payload whose size no sealed payload has is Damaged (PlainPayloadSize).
  ChunkCheck OpenBlock(uint32_t segment, uint64_t storedOffset, const uint8_t* stored,
                       uint32_t size, uint64_t payloadStoredSize, uint8_t* plain,
                       uint32_t* plainSize, platform::OsError* error);

 private:
  std::array<uint8_t, platform::kAesGcmKeySize> key_{};  // wiped when destroyed or moved from
  SealedHead head_;
  platform::AesGcm gcm_;
};

// The wrong string test of a join, before a byte of the restored file is written: the key of
// the set of `head` from `encryptionString` (ForSet), then the first chunk of segment 1, which
// `firstChunk` holds (its first min(kStoredChunkSize, payload) stored bytes, `firstChunkSize`)
// of a stored payload of `firstPayloadStoredSize` bytes. nullptr with `*cipher` ready; or
// kEmptyEncryptionString, kWrongEncryptionString, kSealedSegmentDamaged (segment 1 is damaged:
// the string is right, its first chunk is not), or a failure with `error`.
const char* CheckEncryptionString(const std::string& encryptionString, const SealedHead& head,
                                  const uint8_t* firstChunk, uint32_t firstChunkSize,
                                  uint64_t firstPayloadStoredSize, SealedCipher* cipher,
                                  platform::OsError* error);
