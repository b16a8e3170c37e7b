#include "engine/SealedSegmentCipher.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/SealedCipher.h"
#include "platform/Files.h"

platform::Argon2Cost sealedCostOfNewSets = kDefaultSealedCost;

namespace {

class SealedSegmentCipher : public SegmentCipher {
 public:
  explicit SealedSegmentCipher(SealedCipher cipher) : cipher_(std::move(cipher)) {}

  uint32_t ChunkSize() const override { return kChunkSize; }
  uint64_t Overhead(uint64_t plainLength) const override {
    return (plainLength + kChunkSize - 1) / kChunkSize * kChunkTagSize;
  }
  bool PlainLength(uint64_t storedLength, uint64_t* plainLength) const override {
    uint32_t plain = 0;
    if (!PlainPayloadSize(storedLength, &plain)) return false;
    *plainLength = plain;
    return true;
  }
  // The first segment holds the record too; a later one the same magic as a plain segment.
  uint32_t PlainPayloadWithin(uint64_t plainRoom) const override {
    return plainRoom > kEncryptionRecordLength
               ? LargestPlainPayload(plainRoom - kEncryptionRecordLength)
               : 0;
  }
  bool Authenticates() const override { return true; }
  const char* Magic() const override { return kSealedMagic; }
  std::string Record() const override {
    const auto& bytes = cipher_.head().bytes;
    return std::string(bytes.begin() + kHeaderLength, bytes.end());
  }

  // The split's header as written, or the join's as read, becomes the associated data of every
  // chunk. A head whose record is not the cipher's (a join's first segment changed since its
  // string was checked) fails every block.
  void BindHeader(const uint8_t* bytes, size_t length) override {
    SealedHead head;
    bindProblem_ = DecodeSealedHead(bytes, length, &head);
    if (!bindProblem_) bindProblem_ = cipher_.Rebind(head);
  }

  const char* Encipher(const PayloadBlock& block, const uint8_t* plain, uint8_t* stored,
                       platform::OsError* error) override {
    if (bindProblem_) return bindProblem_;
    uint32_t storedLength = 0;
    return cipher_.SealBlock(block.segment, block.offset, plain, block.length, block.payloadSize,
                             stored, &storedLength, error);
  }

  const char* Decipher(const PayloadBlock& block, const uint8_t* stored, uint8_t* plain,
                       platform::OsError* error) override {
    if (bindProblem_) return bindProblem_;
    const uint64_t storedOffset = uint64_t{block.offset} / kChunkSize * kStoredChunkSize;
    const uint32_t storedLength = block.length + static_cast<uint32_t>(Overhead(block.length));
    uint32_t plainLength = 0;
    switch (cipher_.OpenBlock(block.segment, storedOffset, stored, storedLength,
                              StoredPayloadSize(block.payloadSize), plain, &plainLength, error)) {
      case ChunkCheck::Authentic:
        return nullptr;
      case ChunkCheck::Damaged:
        return kSealedSegmentDamaged;
      case ChunkCheck::Failed:
        break;
    }
    return kCipherFailed;
  }

 private:
  SealedCipher cipher_;
  const char* bindProblem_ = nullptr;
};

}  // namespace

std::shared_ptr<SegmentCipher> NewSealedSetCipher(const std::string& encryptionString,
                                                  JobFailure* failure) {
  SealedCipher cipher;
  platform::OsError error;
  // The header is not known yet: the split binds the one it writes (BindHeader).
  if (const char* problem = SealedCipher::ForNewSet(encryptionString, SegmentHeader(),
                                                    sealedCostOfNewSets, &cipher, &error)) {
    *failure = Failure(problem, std::string(), error);
    return nullptr;
  }
  return std::make_shared<SealedSegmentCipher>(std::move(cipher));
}

std::shared_ptr<SegmentCipher> OpenSealedSetCipher(const std::string& encryptionString,
                                                   const std::string& firstSegment,
                                                   JobFailure* failure) {
  // Said of the set whatever it holds: no string opens a sealed set without one.
  if (encryptionString.empty()) {
    *failure = Failure(kEmptyEncryptionString);
    return nullptr;
  }
  platform::OsError error;
  platform::File file = platform::File::Open(firstSegment, platform::OpenOptions(), &error);
  uint64_t size = 0;
  if (!file.IsOpen() || !file.Size(&size, &error)) {
    *failure = Failure(kCannotReadSegment, firstSegment, error);
    return nullptr;
  }
  // The head and the first stored chunk, or the whole payload when it is shorter.
  std::vector<uint8_t> bytes(kSealedHeadLength + kStoredChunkSize);
  const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(size, bytes.size()));
  uint32_t got = 0;
  if (!file.ReadFully(bytes.data(), wanted, &got, &error)) {
    *failure = Failure(kCannotReadSegment, firstSegment, error);
    return nullptr;
  }
  SealedHead head;
  if (const char* problem = DecodeSealedHead(bytes.data(), got, &head)) {
    *failure = Failure(problem, firstSegment);
    return nullptr;
  }
  SealedCipher cipher;
  if (const char* problem = CheckEncryptionString(
          encryptionString, head, bytes.data() + kSealedHeadLength, got - kSealedHeadLength,
          size - kSealedHeadLength, &cipher, &error)) {
    *failure = Failure(problem, firstSegment, error);
    return nullptr;
  }
  return std::make_shared<SealedSegmentCipher>(std::move(cipher));
}
