/*
 * Fixes how a sealed set looks in bytes: its head, its nonces and the sizes of its payloads.
 * MakeSealedHead and DecodeSealedHead write and read one layout through the record functions, and
 * the size functions convert between plain and stored lengths by arithmetic alone. No key is
 * handled and no state is kept. Changing an offset, a nonce byte or the chunk size makes sets
 * sealed earlier unreadable.
 */
#include "engine/SealedFormat.h"

#include <cstring>

namespace {

// Offsets within the encryption record.
constexpr size_t kVersionOffset = 0;
// The three u32 fields start at odd offsets, so they go through PutU32 and GetU32 byte by byte
// rather than through a uint32_t pointer.
constexpr size_t kMemoryOffset = 1;
constexpr size_t kPassesOffset = 5;
constexpr size_t kLanesOffset = 9;
constexpr size_t kSaltOffset = 13;
constexpr size_t kPrefixOffset = kSaltOffset + kSaltSize;
constexpr size_t kKeyCheckOffset = kPrefixOffset + kNoncePrefixSize;
// The offsets build on each other: 13 + 16 = 29, 29 + 5 = 34, 34 + 16 = 50. Resizing a field stops
// the build here.
static_assert(kKeyCheckOffset + kKeyCheckSize == kEncryptionRecordLength, "the record is whole");

// The flag byte of a nonce.
constexpr uint8_t kInnerChunk = 0;
constexpr uint8_t kLastChunk = 1;
constexpr uint8_t kKeyCheck = 2;

void PutU32(uint8_t* out, uint32_t value) {
  // Shifting gives the same byte order on any machine: 262144 (0x00040000) becomes 00 00 04 00.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* in) {
  // Each byte is widened first; as a promoted int, a top byte of 0x80 or more would not fit after
  // the shift by 24.
  return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
}

std::array<uint8_t, platform::kAesGcmNonceSize> Nonce(
    const std::array<uint8_t, kNoncePrefixSize>& prefix, uint32_t segment, uint32_t chunk,
    uint8_t flag) {
  std::array<uint8_t, platform::kAesGcmNonceSize> nonce{};
  std::memcpy(nonce.data(), prefix.data(), kNoncePrefixSize);
  // Keeps the low 16 bits, enough for segments up to 9999. The last chunk, number 3, of segment
  // 258 gets 02 01, 03 00 00 00, 01 behind the prefix.
  nonce[5] = static_cast<uint8_t>(segment);
  nonce[6] = static_cast<uint8_t>(segment >> 8);
  PutU32(nonce.data() + 7, chunk);
  nonce[11] = flag;
  return nonce;
}

}  // namespace

void EncodeEncryptionRecord(const EncryptionRecord& record, uint8_t out[kEncryptionRecordLength]) {
  out[kVersionOffset] = record.version;
  PutU32(out + kMemoryOffset, record.cost.memoryKiB);
  PutU32(out + kPassesOffset, record.cost.passes);
  PutU32(out + kLanesOffset, record.cost.lanes);
  std::memcpy(out + kSaltOffset, record.salt.data(), kSaltSize);
  std::memcpy(out + kPrefixOffset, record.noncePrefix.data(), kNoncePrefixSize);
  std::memcpy(out + kKeyCheckOffset, record.keyCheck.data(), kKeyCheckSize);
}

EncryptionRecord DecodeEncryptionRecord(const uint8_t bytes[kEncryptionRecordLength]) {
  EncryptionRecord record;
  record.version = bytes[kVersionOffset];
  record.cost.memoryKiB = GetU32(bytes + kMemoryOffset);
  record.cost.passes = GetU32(bytes + kPassesOffset);
  record.cost.lanes = GetU32(bytes + kLanesOffset);
  std::memcpy(record.salt.data(), bytes + kSaltOffset, kSaltSize);
  std::memcpy(record.noncePrefix.data(), bytes + kPrefixOffset, kNoncePrefixSize);
  std::memcpy(record.keyCheck.data(), bytes + kKeyCheckOffset, kKeyCheckSize);
  return record;
}

const char* EncryptionRecordProblem(const EncryptionRecord& record) {
  // Comes first, since the remaining fields can only be judged under a layout this code knows.
  if (record.version != kEncryptionRecordVersion) return kLaterRecordVersion;
  const platform::Argon2Cost& cost = record.cost;
  // Dividing avoids the overflow that 8 * lanes could have. For 4 lanes, 32 KiB passes (4 is not
  // below 4) and 31 KiB fails (3 is).
  if (cost.lanes == 0 || cost.passes == 0 || cost.memoryKiB / 8 < cost.lanes) {
    return kSealedCostInvalid;
  }
  // The product limits what the single bounds still allow together: 1 GiB with 3 passes is exactly
  // the limit of 3145728, and with 4 passes it is refused.
  if (cost.memoryKiB > kMaxSealedMemoryKiB || cost.passes > kMaxSealedPasses ||
      cost.lanes > kMaxSealedLanes || uint64_t{cost.memoryKiB} * cost.passes > kMaxSealedWork) {
    return kSealedCostTooHigh;
  }
  return nullptr;
}

bool HasSealedMagic(const uint8_t* bytes, size_t length) {
  return length >= kMagicLength && std::memcmp(bytes, kSealedMagic, kMagicLength) == 0;
}

SealedHead MakeSealedHead(const SegmentHeader& header, const EncryptionRecord& record) {
  SealedHead head;
  EncodeHeader(header, head.bytes.data());
  // Must follow EncodeHeader, so that the sealed magic is what remains in the first 8 bytes.
  std::memcpy(head.bytes.data(), kSealedMagic, kMagicLength);
  EncodeEncryptionRecord(record, head.bytes.data() + kHeaderLength);
  // Read back, so that the value is what the bytes say (texts cut as the header cuts them).
  head.header =
      DecodeHeader(head.bytes.data() + kMagicLength, kHeaderLength - kMagicLength, SegmentHeader());
  head.record = record;
  return head;
}

const char* DecodeSealedHead(const uint8_t* bytes, size_t length, SealedHead* head) {
  if (length < kSealedHeadLength || !HasSealedMagic(bytes, length)) return kSealedSegmentDamaged;
  // The raw bytes are kept, not encoded again, because the associated data must match what was
  // sealed bit for bit. `*head` is filled before it is judged, so after a failure its cost must
  // not be used.
  std::memcpy(head->bytes.data(), bytes, kSealedHeadLength);
  head->header = DecodeHeader(bytes + kMagicLength, kHeaderLength - kMagicLength, SegmentHeader());
  head->record = DecodeEncryptionRecord(bytes + kHeaderLength);
  if (const char* problem = HeaderProblem(head->header)) return problem;
  return EncryptionRecordProblem(head->record);
}

std::array<uint8_t, platform::kAesGcmNonceSize> ChunkNonce(
    const std::array<uint8_t, kNoncePrefixSize>& prefix, uint32_t segment, uint32_t chunk,
    bool last) {
  return Nonce(prefix, segment, chunk, last ? kLastChunk : kInnerChunk);
}

std::array<uint8_t, platform::kAesGcmNonceSize> KeyCheckNonce() {
  return Nonce({}, 0, 0, kKeyCheck);
}

uint32_t ChunkCount(uint32_t plainSize) {
  // Rounds up without adding first, which could wrap near 2^32: 65536 gives 1, 65537 gives 2.
  return plainSize / kChunkSize + (plainSize % kChunkSize != 0 ? 1 : 0);
}

uint64_t StoredPayloadSize(uint32_t plainSize) {
  return uint64_t{plainSize} + uint64_t{ChunkCount(plainSize)} * kChunkTagSize;
}

bool PlainPayloadSize(uint64_t storedSize, uint32_t* plainSize) {
  if (storedSize == 0) return false;
  // For 150048 stored bytes: 3 chunks, the last of 18944, so 150000 plain bytes. For 65560 the
  // last chunk would have 8 bytes, less than a tag, and the size is refused.
  uint64_t chunks = (storedSize + kStoredChunkSize - 1) / kStoredChunkSize;
  uint64_t last = storedSize - (chunks - 1) * kStoredChunkSize;
  if (last <= kChunkTagSize) return false;
  uint64_t plain = storedSize - chunks * kChunkTagSize;
  if (plain > UINT32_MAX) return false;
  *plainSize = static_cast<uint32_t>(plain);
  return true;
}

uint32_t LargestPlainPayload(uint64_t storedSize) {
  // Rounds down where PlainPayloadSize refuses: 65560 gives 65536, leaving 8 bytes unused, and 100
  // gives 84.
  uint64_t rest = storedSize % kStoredChunkSize;
  uint64_t plain = storedSize / kStoredChunkSize * kChunkSize +
                   (rest > kChunkTagSize ? rest - kChunkTagSize : 0);
  return plain > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(plain);
}

namespace {

// The memory of `cost` in MiB when it is a whole number of them, else in KiB.
std::string MemoryText(const platform::Argon2Cost& cost) {
  // 262144 gives "256 MiB", 1000 gives "1000 KiB", so no fraction is ever rounded away.
  return cost.memoryKiB % 1024 == 0 ? std::to_string(cost.memoryKiB / 1024) + " MiB"
                                    : std::to_string(cost.memoryKiB) + " KiB";
}

}  // namespace

std::string SealedVariantText(const EncryptionRecord& record) {
  const platform::Argon2Cost& cost = record.cost;
  return "enciphered, AES-256-GCM, Argon2id " + MemoryText(cost) + "/" +
         std::to_string(cost.passes) + "/" + std::to_string(cost.lanes);
}

std::string SealedCostText(const platform::Argon2Cost& cost) {
  return MemoryText(cost) + " of memory, " + std::to_string(cost.passes) + " passes and " +
         std::to_string(cost.lanes) + " lanes";
}
