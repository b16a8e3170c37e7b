// Fuzz target: the encryption record of a sealed set, and the reading of sealed chunks.
//
// The input's first 50 bytes (zeros where it is shorter) are an encryption record; checked
// against a reading of the record written here from the format alone: every field where the
// format puts it, encoding the decoded record gives the same bytes, and the problem (if any)
// is the one that the version and the bounds on the cost give, also when the record follows a
// valid header in a first segment's head.
//
// The next bytes steer the chunk reader: a plain payload (its size and a seed for its bytes) is
// sealed as a segment under a fixed key, one change is made to the stored bytes (none, a bit
// flipped, bytes cut off or added, two chunks swapped, another segment number, or bytes of the
// input in place of the payload), and the result is opened in blocks of a size from the input.
// The reader must give back exactly the payload when nothing changed, and refuse, giving out
// nothing, whenever something did. Stored sizes from the input are checked against the size
// arithmetic written here.
#include <cstring>
#include <string>
#include <vector>

#include "engine/SealedCipher.h"
#include "engine/SealedFormat.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The input, read from the front; bytes past its end read as 0.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint32_t Byte() { return at < size ? data[at++] : (at++, 0u); }
  uint32_t U16() {
    uint32_t low = Byte();
    return low | Byte() << 8;
  }
  uint32_t U32() {
    uint32_t low = U16();
    return low | U16() << 16;
  }
  size_t Left() const { return at < size ? size - at : 0; }
};

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The problem that the format gives a record of these fields.
const char* ExpectedProblem(uint8_t version, uint32_t memory, uint32_t passes, uint32_t lanes) {
  if (version != 1) return kLaterRecordVersion;
  if (lanes == 0 || passes == 0 || uint64_t{memory} < 8 * uint64_t{lanes}) {
    return kSealedCostInvalid;
  }
  if (memory > 1024 * 1024 || passes > 10 || lanes > 16 ||
      uint64_t{memory} * passes > uint64_t{3} * 1024 * 1024) {
    return kSealedCostTooHigh;
  }
  return nullptr;
}

bool SameProblem(const char* a, const char* b) {
  return (a == nullptr && b == nullptr) || (a && b && std::strcmp(a, b) == 0);
}

void CheckRecord(const uint8_t* data, size_t size) {
  uint8_t bytes[kEncryptionRecordLength] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  EncryptionRecord record = DecodeEncryptionRecord(bytes);
  Require(record.version == bytes[0], "version");
  Require(record.cost.memoryKiB == Le32(bytes + 1), "memory");
  Require(record.cost.passes == Le32(bytes + 5), "passes");
  Require(record.cost.lanes == Le32(bytes + 9), "lanes");
  Require(std::memcmp(record.salt.data(), bytes + 13, 16) == 0, "salt");
  Require(std::memcmp(record.noncePrefix.data(), bytes + 29, 5) == 0, "nonce prefix");
  Require(std::memcmp(record.keyCheck.data(), bytes + 34, 16) == 0, "key check");
  uint8_t again[kEncryptionRecordLength];
  EncodeEncryptionRecord(record, again);
  Require(std::memcmp(bytes, again, sizeof bytes) == 0, "encoding the decoded record differs");

  const char* expected =
      ExpectedProblem(bytes[0], Le32(bytes + 1), Le32(bytes + 5), Le32(bytes + 9));
  Require(SameProblem(EncryptionRecordProblem(record), expected), "record problem");
  SegmentHeader header;
  header.segmentCount = 2;
  std::strcpy(header.sourceName, "data.bin");
  SealedHead head = MakeSealedHead(header, record);
  Require(std::memcmp(head.bytes.data() + kHeaderLength, bytes, sizeof bytes) == 0,
          "the head holds another record");
  SealedHead read;
  Require(SameProblem(DecodeSealedHead(head.bytes.data(), head.bytes.size(), &read), expected),
          "head problem");
}

void CheckSizes(uint64_t stored) {
  uint32_t plain = 0;
  uint64_t chunks = (stored + 65551) / 65552;
  uint64_t expectedPlain = stored - 16 * chunks;
  bool possible = stored > 0 && stored - (chunks - 1) * 65552 > 16 && expectedPlain <= UINT32_MAX;
  Require(PlainPayloadSize(stored, &plain) == possible, "which stored sizes are possible");
  if (possible) {
    Require(plain == expectedPlain, "plain size of a stored size");
    Require(StoredPayloadSize(plain) == stored, "stored size of a plain size");
  }
  uint32_t largest = LargestPlainPayload(stored);
  Require(largest == 0 || StoredPayloadSize(largest) <= stored, "largest payload too large");
  Require(largest == UINT32_MAX || StoredPayloadSize(largest + 1) > stored,
          "a larger payload fits");
}

enum Change { kNone, kFlip, kCut, kAdd, kSwap, kOtherSegment, kInputBytes, kChanges };

void CheckChunks(Reader& in) {
  static const uint8_t kKey[platform::kAesGcmKeySize] = {7, 1, 4};
  SegmentHeader header;
  header.segmentCount = 3;
  std::strcpy(header.sourceName, "data.bin");
  EncryptionRecord record;
  record.cost = platform::Argon2Cost{8, 1, 1};
  static SealedCipher cipher;
  static bool made = false;
  if (!made) {
    Require(
        SealedCipher::FromKey(kKey, MakeSealedHead(header, record), &cipher, nullptr) == nullptr,
        "cipher");
    made = true;
  }

  // Up to a little over three chunks, so that inner, last, whole and short chunks all come up.
  const uint32_t plainSize = 1 + in.U32() % (3 * kChunkSize + 100);
  const uint32_t segment = 1 + in.Byte() % 3;
  const uint32_t seed = in.Byte();
  Bytes plain(plainSize);
  for (uint32_t i = 0; i < plainSize; ++i) plain[i] = static_cast<uint8_t>(seed + i * 31);
  Bytes stored(StoredPayloadSize(plainSize));
  uint32_t storedSize = 0;
  Require(cipher.SealBlock(segment, 0, plain.data(), plainSize, plainSize, stored.data(),
                           &storedSize, nullptr) == nullptr,
          "seal");
  Require(storedSize == stored.size(), "sealed size");

  const Change change = static_cast<Change>(in.Byte() % kChanges);
  const uint32_t where = in.U32();
  uint32_t openAs = segment;
  bool changed = true;
  switch (change) {
    case kNone:
      changed = false;
      break;
    case kFlip:
      stored[where % stored.size()] ^= static_cast<uint8_t>(1 + in.Byte() % 255);
      break;
    case kCut:
      stored.resize(stored.size() - (1 + where % stored.size()));
      break;
    case kAdd:
      for (uint32_t n = 1 + where % 40; n > 0; --n)
        stored.push_back(static_cast<uint8_t>(in.Byte()));
      break;
    case kSwap: {
      uint32_t chunks = ChunkCount(plainSize);
      uint32_t a = where % chunks, b = (where >> 8) % chunks;
      // Two whole chunks of the same size: the last one is whole only at a multiple of 64 KiB.
      if (a == b || (plainSize % kChunkSize != 0 && (a == chunks - 1 || b == chunks - 1))) {
        changed = false;
        break;
      }
      std::swap_ranges(stored.begin() + size_t{a} * kStoredChunkSize,
                       stored.begin() + size_t{a + 1} * kStoredChunkSize,
                       stored.begin() + size_t{b} * kStoredChunkSize);
      break;
    }
    case kOtherSegment:
      openAs = 1 + (segment + where % 2) % 3;
      break;
    case kInputBytes: {
      // What is left of the input, as a payload that was never sealed.
      stored.assign(in.data + (in.at < in.size ? in.at : in.size), in.data + in.size);
      in.at = in.size;
      break;
    }
    case kChanges:
      break;
  }

  const uint64_t block = uint64_t{kStoredChunkSize} * (1 + in.Byte() % 4);
  Bytes opened(plainSize + stored.size());
  uint32_t total = 0;
  ChunkCheck check = ChunkCheck::Authentic;
  uint64_t at = 0;
  do {
    uint32_t size = static_cast<uint32_t>(stored.size() - at < block ? stored.size() - at : block);
    uint32_t got = 0;
    check = cipher.OpenBlock(openAs, at, stored.data() + at, size, stored.size(),
                             opened.data() + total, &got, nullptr);
    Require(check != ChunkCheck::Failed, "a block on the chunks failed as misplaced");
    Require(check == ChunkCheck::Authentic || got == 0, "a refused block gave out bytes");
    total += got;
    at += size;
  } while (check == ChunkCheck::Authentic && at < stored.size());

  if (changed && change != kInputBytes) {
    Require(check == ChunkCheck::Damaged, "a changed payload was taken");
  } else if (!changed) {
    Require(check == ChunkCheck::Authentic, "an unchanged payload was refused");
    Require(total == plainSize && std::memcmp(opened.data(), plain.data(), plainSize) == 0,
            "the opened payload differs");
  } else {
    // Bytes never sealed under the key could pass only as a forgery of GCM.
    Require(check == ChunkCheck::Damaged, "unsealed bytes were taken");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRecord(data, size);
  Reader in{data, size, kEncryptionRecordLength};
  uint64_t stored = in.U32();
  CheckSizes(stored | uint64_t{in.Byte()} << 32);
  CheckChunks(in);
  return 0;
}
