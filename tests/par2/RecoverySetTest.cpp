// Reading PAR2 files made by hand, packet by packet: packets found anywhere, and packets whose
// lengths, counts or indices do not hold together skipped or refused rather than trusted.
#include <gtest/gtest.h>

#include <cstring>

#include "par2/Packets.h"
#include "par2/RecoverySet.h"

namespace par2 {
namespace {

class MemorySource : public Source {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got, std::string*) override {
    *got = offset >= bytes_.size() ? 0 : std::min<size_t>(size, bytes_.size() - offset);
    if (*got) std::memcpy(buffer, bytes_.data() + offset, *got);
    return true;
  }
  bool Size(uint64_t* size, std::string*) override {
    *size = bytes_.size();
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// One file "a" of `size` bytes in slices of 64, its packets, and recovery slices.
struct HandMade {
  uint64_t sliceSize = 64;
  uint64_t size = 200;
  size_t checksums = 4;  // entries in its slice checksum packet
  Md5Digest setId{};
  std::vector<uint8_t> main, description, slices, creator;

  HandMade() { Build(); }
  void Build() {
    FileDescriptionPacket file;
    file.name = "a";
    file.size = size;
    file.fileId = FileId(file.head, size, file.name);
    MainPacket packet;
    packet.sliceSize = sliceSize;
    packet.files = {file.fileId};
    setId = SetId(MainBody(packet));
    main = Packet(setId, PacketType::Main, MainBody(packet));
    description = Packet(setId, PacketType::FileDescription, FileDescriptionBody(file));
    SliceChecksumPacket checksum;
    checksum.fileId = file.fileId;
    checksum.slices.resize(checksums);
    slices = Packet(setId, PacketType::SliceChecksums, SliceChecksumBody(checksum));
    creator = Packet(setId, PacketType::Creator, CreatorBody("by hand"));
  }
  std::vector<uint8_t> Recovery(uint32_t exponent, size_t dataSize) const {
    std::vector<uint8_t> body(kExponentSize + dataSize, 0x11);
    PutU32(body.data(), exponent);
    return Packet(setId, PacketType::RecoverySlice, body);
  }
};

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> bytes;
  for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

bool Read(const std::vector<uint8_t>& bytes, RecoverySet* set, std::string* error) {
  MemorySource source(bytes);
  return ReadRecoverySet({&source}, {}, set, error);
}

TEST(RecoverySetTest, FindsPacketsBetweenJunkAtAnyAlignment) {
  HandMade made;
  const std::vector<uint8_t> junk{1, 2, 3, 'P', 'A', 'R', '2', 0, 'P', 'K'};  // a false start
  RecoverySet set;
  std::string error;
  ASSERT_TRUE(Read(Join({junk,
                         made.main,
                         {9},
                         made.description,
                         junk,
                         made.slices,
                         made.Recovery(3, 64),
                         {7, 7, 7},
                         made.creator,
                         made.Recovery(0, 64)}),
                   &set, &error))
      << error;
  EXPECT_TRUE(set.Complete());
  EXPECT_EQ(set.sliceSize, 64u);
  EXPECT_EQ(set.totalSlices, 4u);
  EXPECT_EQ(set.files[0].description.name, "a");
  ASSERT_EQ(set.recovery.size(), 2u);
  EXPECT_EQ(set.recovery[0].exponent, 0u);  // in order of exponents
  EXPECT_EQ(set.recovery[1].exponent, 3u);
  EXPECT_EQ(set.creator, "by hand");
  EXPECT_EQ(set.damagedPackets, 0u);
}

TEST(RecoverySetTest, PacketsThatDoNotHoldTogetherAreSkipped) {
  HandMade made;
  std::vector<uint8_t> flipped = made.description;
  flipped[kHeaderSize + 20] ^= 1;  // its MD5 fails
  std::vector<uint8_t> overlong = made.main;
  PutU64(overlong.data() + 8, 1 << 20);  // a length beyond the file's end
  HandMade wrongCount;
  wrongCount.checksums = 3;  // 200 bytes take 4 slices of 64
  wrongCount.Build();
  RecoverySet set;
  std::string error;
  ASSERT_TRUE(Read(
      Join({overlong, made.main, flipped, made.description, wrongCount.slices, made.Recovery(1, 60),
            made.Recovery(65535, 64), made.Recovery(2, 64), made.Recovery(2, 64)}),
      &set, &error))
      << error;
  // The flipped description, the overlong main packet, the checksums of the wrong count, the
  // short recovery slice and the one of exponent 65535 (which repeats exponent 0).
  EXPECT_EQ(set.damagedPackets, 5u);
  EXPECT_TRUE(set.files[0].described);
  EXPECT_FALSE(set.Complete());
  ASSERT_EQ(set.recovery.size(), 1u);  // exponent 2 once
}

TEST(RecoverySetTest, RefusesAFileLongerThanPar2CanSlice) {
  HandMade made;
  made.size = uint64_t{64} * 40000;  // 40,000 slices
  made.checksums = 0;
  made.Build();
  RecoverySet set;
  std::string error;
  EXPECT_FALSE(Read(Join({made.main, made.description}), &set, &error));
  EXPECT_EQ(error, "the PAR2 files describe more slices than PAR2 allows");
  EXPECT_FALSE(Read(Join({made.description, made.slices}), &set, &error));
  EXPECT_EQ(error, "no usable main packet: the PAR2 files are missing or damaged beyond use");
}

}  // namespace
}  // namespace par2
