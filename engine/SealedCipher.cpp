/*
 * Turns an encryption string into a key, and seals and opens the chunks of one set with it.
 * ForNewSet and ForSet derive the key into a stack buffer, from which FromKey builds a cipher
 * holding key, head and keyed GCM context. SealBlock and OpenBlock check a block's bounds, then
 * pass it chunk by chunk to SealChunk and OpenChunk, which take the nonce prefix and the
 * associated data from the head. The head must therefore be final before the first chunk is
 * sealed: after a Rebind to another header, chunks sealed earlier no longer open.
 */
#include "engine/SealedCipher.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Argon2.h"
#include "platform/Random.h"
#include "platform/Wipe.h"

namespace {

// Argon2id of the string with the record's salt and cost, into `key`.
const char* DeriveKey(const std::string& encryptionString, const EncryptionRecord& record,
                      uint8_t* key, platform::OsError* error) {
  if (encryptionString.empty()) return kEmptyEncryptionString;
  platform::Argon2Input input;
  input.password = encryptionString.data();
  input.passwordSize = encryptionString.size();
  input.salt = record.salt.data();
  input.saltSize = record.salt.size();
  if (!platform::DeriveArgon2id(input, record.cost, key, platform::kAesGcmKeySize, error)) {
    return kCannotDeriveKey;
  }
  return nullptr;
}

// The key check of `key`: the tag of no bytes under the key-check nonce.
const char* KeyCheckOf(platform::AesGcm& gcm, std::array<uint8_t, kKeyCheckSize>* check,
                       platform::OsError* error) {
  auto nonce = KeyCheckNonce();
  uint8_t none = 0;
  // With no plain bytes and no associated data, the tag depends on the key and the fixed nonce
  // alone. `none` gives the empty input and output a valid address.
  if (!gcm.Seal(nonce.data(), nonce.size(), nullptr, 0, &none, 0, &none, check->data(), error)) {
    return kCipherFailed;
  }
  return nullptr;
}

bool SameBytes(const std::array<uint8_t, kKeyCheckSize>& a,
               const std::array<uint8_t, kKeyCheckSize>& b) {
  // Gathers the differences of all bytes before judging, so the time taken does not tell where the
  // first mismatch lies.
  uint8_t difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= a[i] ^ b[i];
  return difference == 0;
}

const char* NotOnChunks(platform::OsError* error) {
  // This failure arises before any call to the cipher, so the reason is filled in here; otherwise
  // the caller would read whatever `error` held before.
  if (error) {
    error->kind = platform::ErrorKind::Other;
    error->message = kNotOnChunks;
  }
  return kNotOnChunks;
}

}  // namespace

SealedCipher::~SealedCipher() {
  platform::Wipe(key_.data(), key_.size());
}

SealedCipher::SealedCipher(SealedCipher&& other) noexcept
    : key_(other.key_), head_(other.head_), gcm_(std::move(other.gcm_)) {
  // Moving a std::array copies it, so the source would still hold the key without this wipe.
  platform::Wipe(other.key_.data(), other.key_.size());
}

SealedCipher& SealedCipher::operator=(SealedCipher&& other) noexcept {
  // Without this test, a move onto itself would end by wiping the cipher's own key.
  if (this != &other) {
    key_ = other.key_;
    head_ = other.head_;
    gcm_ = std::move(other.gcm_);
    platform::Wipe(other.key_.data(), other.key_.size());
  }
  return *this;
}

const char* SealedCipher::ForNewSet(const std::string& encryptionString,
                                    const SegmentHeader& header, const platform::Argon2Cost& cost,
                                    SealedCipher* cipher, platform::OsError* error) {
  // DeriveKey tests this too; testing first avoids drawing random bytes for nothing.
  if (encryptionString.empty()) return kEmptyEncryptionString;
  EncryptionRecord record;
  record.cost = cost;
  if (!platform::RandomBytes(record.salt.data(), record.salt.size(), error) ||
      !platform::RandomBytes(record.noncePrefix.data(), record.noncePrefix.size(), error)) {
    return kNoRandomBytes;
  }
  uint8_t key[platform::kAesGcmKeySize];
  // From here each step runs only if the ones before it succeeded, and none returns early, so the
  // wipe of `key` is reached on every path.
  const char* problem = DeriveKey(encryptionString, record, key, error);
  platform::AesGcm gcm;
  if (!problem && !gcm.SetKey(key, error)) problem = kCipherFailed;
  // The key check must be in the record before MakeSealedHead encodes it, because the encoded
  // record is part of every chunk's associated data. Hence the local `gcm`: the cipher itself
  // cannot exist before its head.
  if (!problem) problem = KeyCheckOf(gcm, &record.keyCheck, error);
  if (!problem) problem = FromKey(key, MakeSealedHead(header, record), cipher, error);
  platform::Wipe(key, sizeof key);
  return problem;
}

const char* SealedCipher::ForSet(const std::string& encryptionString, const SealedHead& head,
                                 SealedCipher* cipher, platform::OsError* error) {
  uint8_t key[platform::kAesGcmKeySize];
  const char* problem = DeriveKey(encryptionString, head.record, key, error);
  if (!problem) problem = FromKey(key, head, cipher, error);
  platform::Wipe(key, sizeof key);
  if (problem) return problem;
  std::array<uint8_t, kKeyCheckSize> check{};
  if (const char* failed = KeyCheckOf(cipher->gcm_, &check, error)) return failed;
  // On a mismatch the cipher goes back to its default state, so the wrongly derived key does not
  // stay with the caller.
  if (!SameBytes(check, head.record.keyCheck)) {
    *cipher = SealedCipher();
    return kWrongEncryptionString;
  }
  return nullptr;
}

const char* SealedCipher::FromKey(const uint8_t key[platform::kAesGcmKeySize],
                                  const SealedHead& head, SealedCipher* cipher,
                                  platform::OsError* error) {
  // Built apart and moved over only when complete, so a failing SetKey leaves `*cipher` as it was.
  SealedCipher made;
  if (!made.gcm_.SetKey(key, error)) return kCipherFailed;
  std::copy(key, key + platform::kAesGcmKeySize, made.key_.begin());
  made.head_ = head;
  *cipher = std::move(made);
  return nullptr;
}

const char* SealedCipher::Duplicate(SealedCipher* copy, platform::OsError* error) const {
  return FromKey(key_.data(), head_, copy, error);
}

const char* SealedCipher::Rebind(const SealedHead& head) {
  // Compares only the 50 record bytes behind the header. The header may differ, but salt and cost
  // must not, since the key was derived from them.
  if (!std::equal(head.bytes.begin() + kHeaderLength, head.bytes.end(),
                  head_.bytes.begin() + kHeaderLength)) {
    return kSealedSegmentDamaged;
  }
  head_ = head;
  return nullptr;
}

const char* SealedCipher::SealChunk(uint32_t segment, uint32_t chunk, bool last,
                                    const uint8_t* plain, uint32_t size, uint8_t* stored,
                                    platform::OsError* error) {
  // A short chunk may only be the last, because readers find chunks by a fixed stride: 65536 bytes
  // pass with either flag, 100 bytes only with `last`, 0 bytes never.
  if (size == 0 || size > kChunkSize || (size < kChunkSize && !last)) return NotOnChunks(error);
  auto nonce = ChunkNonce(head_.record.noncePrefix, segment, chunk, last);
  if (!gcm_.Seal(nonce.data(), nonce.size(), head_.bytes.data(), head_.bytes.size(), plain, size,
                 stored, stored + size, error)) {
    return kCipherFailed;
  }
  return nullptr;
}

ChunkCheck SealedCipher::OpenChunk(uint32_t segment, uint32_t chunk, bool last,
                                   const uint8_t* stored, uint32_t storedSize, uint8_t* plain,
                                   platform::OsError* error) {
  // Sizes up to the tag's 16 bytes hold no data, and smaller ones would wrap around in the
  // subtraction below.
  if (storedSize <= kChunkTagSize || storedSize > kStoredChunkSize) return ChunkCheck::Damaged;
  uint32_t size = storedSize - kChunkTagSize;
  // The nonce comes from the place the caller expects, not from stored bytes, so a chunk moved
  // elsewhere fails its tag.
  auto nonce = ChunkNonce(head_.record.noncePrefix, segment, chunk, last);
  switch (gcm_.Open(nonce.data(), nonce.size(), head_.bytes.data(), head_.bytes.size(), stored,
                    size, plain, stored + size, error)) {
    case platform::GcmOpened::Authentic:
      return ChunkCheck::Authentic;
    case platform::GcmOpened::NotAuthentic:
      return ChunkCheck::Damaged;
    case platform::GcmOpened::Failed:
      break;
  }
  return ChunkCheck::Failed;
}

const char* SealedCipher::SealBlock(uint32_t segment, uint32_t plainOffset, const uint8_t* plain,
                                    uint32_t size, uint32_t payloadSize, uint8_t* stored,
                                    uint32_t* storedSize, platform::OsError* error) {
  *storedSize = 0;
  const uint64_t end = uint64_t{plainOffset} + size;
  // With a payload of 150000, offset 65536 and size 84464 pass, as they end the payload. Size
  // 70000 is refused: it stops at 135536, short of the end, with 4464 bytes beyond a whole chunk.
  // `end` is 64-bit so that a large offset and size cannot wrap past this test.
  if (plainOffset % kChunkSize != 0 || end > payloadSize ||
      (end < payloadSize && size % kChunkSize != 0)) {
    return NotOnChunks(error);
  }
  for (uint32_t done = 0; done < size; done += kChunkSize) {
    uint32_t part = size - done < kChunkSize ? size - done : kChunkSize;
    uint32_t chunk = (plainOffset + done) / kChunkSize;
    bool last = plainOffset + done + part == payloadSize;
    if (const char* problem =
            SealChunk(segment, chunk, last, plain + done, part, stored + *storedSize, error)) {
      return problem;
    }
    // *storedSize stays below 2^32: a 32-bit block holds fewer than 2^16 chunks.
    *storedSize += part + kChunkTagSize;
  }
  return nullptr;
}

ChunkCheck SealedCipher::OpenBlock(uint32_t segment, uint64_t storedOffset, const uint8_t* stored,
                                   uint32_t size, uint64_t payloadStoredSize, uint8_t* plain,
                                   uint32_t* plainSize, platform::OsError* error) {
  *plainSize = 0;
  uint32_t payloadPlain = 0;
  // Judged before the block's position: an impossible payload size is damage to the data, while a
  // misplaced block is a mistake in the call and gives Failed.
  if (!PlainPayloadSize(payloadStoredSize, &payloadPlain)) return ChunkCheck::Damaged;
  const uint64_t end = storedOffset + size;
  if (storedOffset % kStoredChunkSize != 0 || end > payloadStoredSize ||
      (end < payloadStoredSize && size % kStoredChunkSize != 0)) {
    NotOnChunks(error);
    return ChunkCheck::Failed;
  }
  for (uint32_t done = 0; done < size; done += kStoredChunkSize) {
    uint32_t part = size - done < kStoredChunkSize ? size - done : kStoredChunkSize;
    uint64_t chunk = (storedOffset + done) / kStoredChunkSize;
    // Derived from the payload's size, so a payload cut exactly at a chunk boundary is caught: its
    // final chunk was sealed with flag 0 and is opened here with flag 1.
    bool last = storedOffset + done + part == payloadStoredSize;
    ChunkCheck check = OpenChunk(segment, static_cast<uint32_t>(chunk), last, stored + done, part,
                                 plain + *plainSize, error);
    if (check != ChunkCheck::Authentic) {
      // Earlier chunks of the block did open; their plain bytes are wiped too, so that a block
      // yields all of its bytes or none.
      platform::Wipe(plain, *plainSize);
      *plainSize = 0;
      return check;
    }
    *plainSize += part - kChunkTagSize;
  }
  return ChunkCheck::Authentic;
}

const char* CheckEncryptionString(const std::string& encryptionString, const SealedHead& head,
                                  const uint8_t* firstChunk, uint32_t firstChunkSize,
                                  uint64_t firstPayloadStoredSize, SealedCipher* cipher,
                                  platform::OsError* error) {
  if (const char* problem = SealedCipher::ForSet(encryptionString, head, cipher, error)) {
    return problem;
  }
  // A stored payload of 100 bytes must come with all 100, one of 200000 with its first 65552. Any
  // other count stays Damaged without being opened.
  uint64_t expected = firstPayloadStoredSize < kStoredChunkSize ? firstPayloadStoredSize
                                                                : uint64_t{kStoredChunkSize};
  ChunkCheck check = ChunkCheck::Damaged;
  if (firstChunkSize == expected) {
    std::vector<uint8_t> plain(kChunkSize);
    uint32_t plainSize = 0;
    check = cipher->OpenBlock(1, 0, firstChunk, firstChunkSize, firstPayloadStoredSize,
                              plain.data(), &plainSize, error);
    // Only the verdict matters, so the plain bytes are wiped before the vector frees them.
    platform::Wipe(plain.data(), plainSize);
  }
  if (check == ChunkCheck::Authentic) return nullptr;
  *cipher = SealedCipher();
  return check == ChunkCheck::Damaged ? kSealedSegmentDamaged : kCipherFailed;
}
