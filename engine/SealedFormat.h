// The sealed set: the variant of a set with headers whose payloads are enciphered and
// authenticated with AES-256-GCM under a key that Argon2id derives from the encryption string.
// This file fixes its bytes; SealedCipher.h holds the key and seals and opens the chunks.
//
// The first segment, byte for byte:
//
//   0     639  the header of SegmentHeader.h, every field as there, with the magic "VLIPSEAL"
//                in place of "VLIP1302": readable without the key
//   639    50  the encryption record (below)
//   689        the sealed payload
//
// Every later segment: the magic "VLIPSEAL" (8 bytes), then its sealed payload. One magic for
// all, as the 1.3 sets have: where a segment belongs is bound by its chunks' nonces, not by its
// magic. A reader of 1.3 sets finds no "VLIP1302" and refuses the set as not a set.
//
// The encryption record, integers little-endian:
//
//   0    1  version: 1 (AES-256-GCM, chunks of 64 KiB, this layout)
//   1    4  Argon2id memory in KiB (u32)
//   5    4  Argon2id passes (u32)
//   9    4  Argon2id lanes (u32)
//   13  16  salt: random bytes, new for every set
//   29   5  nonce prefix: random bytes, new for every set
//   34  16  key check: the GCM tag of no bytes under the key and the key check's nonce
//
// A sealed payload is the segment's plain payload cut into chunks of 64 KiB (the last one of
// the segment shorter, never empty), each stored as its enciphered bytes followed by its 16-byte
// tag. Chunk c of segment s is sealed under the 12-byte nonce
//
//   prefix (5) | s (u16) | c (u32) | flag (u8: 1 on the segment's last chunk, else 0)
//
// as age and Tink's streaming AEAD build theirs, with the first 689 bytes of the first segment
// (header and record, as stored) as associated data. The key is new for every set (its salt
// is), so no nonce repeats under a key; the prefix keeps them apart even if a salt ever
// repeated. The key check's nonce is twelve bytes of 0 but for flag 2, which no chunk's is.
//
// What that refuses, and where: a changed byte of the header or the record changes the
// associated data of every chunk (a changed salt or cost changes the key); a changed byte of a
// chunk or its tag fails that chunk; a segment in another place, a second copy of one, or one of
// another set (another salt, so another key) fails its first chunk; a segment cut short or
// grown has an impossible size or ends in a chunk that was not sealed as its last; the header's
// count, authenticated with it, says how many segments there are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/SegmentCipher.h"
#include "engine/SegmentHeader.h"
#include "platform/AesGcm.h"
#include "platform/Argon2.h"

constexpr char kSealedMagic[] = "VLIPSEAL";  // 8 bytes on disk, no terminator
static_assert(sizeof kSealedMagic - 1 == kMagicLength,
              "the sealed magic has the 1.3 magic's width");

constexpr uint8_t kEncryptionRecordVersion = 1;
constexpr uint32_t kEncryptionRecordLength = 50;
constexpr size_t kSaltSize = 16;
constexpr size_t kNoncePrefixSize = 5;
constexpr size_t kKeyCheckSize = platform::kAesGcmTagSize;
// Where the first segment's sealed payload starts: the header and the record. These bytes are
// the associated data of every chunk of the set.
constexpr uint32_t kSealedHeadLength = kHeaderLength + kEncryptionRecordLength;

// The chunks: kChunkSize plain bytes each, the last of a segment from 1 to kChunkSize, each
// stored with its tag.
constexpr uint32_t kChunkSize = 64 * 1024;
constexpr uint32_t kChunkTagSize = platform::kAesGcmTagSize;
constexpr uint32_t kStoredChunkSize = kChunkSize + kChunkTagSize;

// The cost that new sets are sealed with: 256 MiB, 3 passes, 4 lanes, four times the memory of
// RFC 9106's second recommendation. It takes 0.3 s here on four cores, 0.4 to 0.55 s on two,
// 0.7 s on one, natively and under Wine alike: well within a second on any of them.
constexpr platform::Argon2Cost kDefaultSealedCost{256 * 1024, 3, 4};
// The most that a reader spends on a set's key, so that a crafted set cannot take all memory or
// hours: 1 GiB of memory, 10 passes, 16 lanes, and memory times passes at most four times the
// default's (3 GiB passes: 1.2 to 1.7 s on four cores, 2 s on two, 2.7 s on one). Below that,
// only what Argon2 itself requires (a pass, a lane, 8 KiB a lane): a cheaper set weakens only
// the secret of whoever made it.
constexpr uint32_t kMaxSealedMemoryKiB = 1024 * 1024;
constexpr uint32_t kMaxSealedPasses = 10;
constexpr uint32_t kMaxSealedLanes = 16;
constexpr uint64_t kMaxSealedWork =
    4 * uint64_t{kDefaultSealedCost.memoryKiB} * kDefaultSealedCost.passes;  // KiB × passes

// What is wrong with a sealed set, in the words of the notices. The file is named beside them.
constexpr const char* kSealedSegmentDamaged = kSegmentNotOfTheSet;
constexpr char kLaterRecordVersion[] = "Set enciphered by a later version of Vlip";
constexpr char kSealedCostTooHigh[] = "Key cost of the set is too high";
constexpr char kSealedCostInvalid[] = "Invalid key cost in set";

struct EncryptionRecord {
  uint8_t version = kEncryptionRecordVersion;           // u8 at 0
  platform::Argon2Cost cost;                            // three u32 at 1, 5, 9
  std::array<uint8_t, kSaltSize> salt{};                // at 13
  std::array<uint8_t, kNoncePrefixSize> noncePrefix{};  // at 29
  std::array<uint8_t, kKeyCheckSize> keyCheck{};        // at 34
};

// The record as its 50 bytes.
void EncodeEncryptionRecord(const EncryptionRecord& record, uint8_t out[kEncryptionRecordLength]);
// The record that the 50 bytes at `bytes` hold; any bytes decode.
EncryptionRecord DecodeEncryptionRecord(const uint8_t bytes[kEncryptionRecordLength]);
// Why a set with `record` cannot be opened, or nullptr: a version other than 1
// (kLaterRecordVersion), a cost that Argon2 does not define (kSealedCostInvalid) or one beyond
// the bounds above (kSealedCostTooHigh).
const char* EncryptionRecordProblem(const EncryptionRecord& record);

// A first segment's head: the header, the record, and the 689 bytes as stored.
struct SealedHead {
  SegmentHeader header;
  EncryptionRecord record;
  std::array<uint8_t, kSealedHeadLength> bytes{};
};

// True when the `length` bytes at `bytes` begin with the sealed magic.
bool HasSealedMagic(const uint8_t* bytes, size_t length);
// The head of a new set: `header` with the sealed magic, then `record`.
SealedHead MakeSealedHead(const SegmentHeader& header, const EncryptionRecord& record);
// Reads the head from the first `length` bytes of a first segment into `*head`. nullptr when it
// is the head of a sealed set that may be opened; otherwise why not: kSealedSegmentDamaged for
// fewer than 689 bytes or another magic, then HeaderProblem's and EncryptionRecordProblem's
// reasons.
const char* DecodeSealedHead(const uint8_t* bytes, size_t length, SealedHead* head);

// The nonce of chunk `chunk` of segment `segment` (1 to 9999), `last` for the segment's last.
std::array<uint8_t, platform::kAesGcmNonceSize> ChunkNonce(
    const std::array<uint8_t, kNoncePrefixSize>& prefix, uint32_t segment, uint32_t chunk,
    bool last);
// The nonce under which the key check is sealed: segment 0 and flag 2, which no chunk has, and
// no prefix, so that the check stands on the key alone.
std::array<uint8_t, platform::kAesGcmNonceSize> KeyCheckNonce();

// The chunks of a plain payload of `plainSize` bytes (1 or more).
uint32_t ChunkCount(uint32_t plainSize);
// The stored size of a plain payload of `plainSize` bytes (1 or more): its bytes and a tag for
// each chunk.
uint64_t StoredPayloadSize(uint32_t plainSize);
// The plain payload whose stored size is `storedSize`, into `*plainSize`. False when no payload
// is stored in that many bytes: none, a last chunk of no more than its tag, or a plain size
// beyond 32 bits. A payload cut short or grown mostly shows here.
bool PlainPayloadSize(uint64_t storedSize, uint32_t* plainSize);
// The largest plain payload (up to 32 bits) that is stored in at most `storedSize` bytes: what a
// medium of that many payload bytes holds, the tags counted. 0 when not even one byte fits.
uint32_t LargestPlainPayload(uint64_t storedSize);

// How a sealed set is named to its user: "enciphered, AES-256-GCM, Argon2id 256 MiB/3/4" (the
// memory in MiB when it is a whole number of them, else in KiB).
std::string SealedVariantText(const EncryptionRecord& record);
// A cost in words, for the help: "256 MiB of memory, 3 passes and 4 lanes".
std::string SealedCostText(const platform::Argon2Cost& cost);
