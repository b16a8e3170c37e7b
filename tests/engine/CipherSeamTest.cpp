// The cipher seam as a cipher with chunks and tags uses it: the copy loop hands it whole chunks
// of each segment's payload, the segment's last chunk known as last, stores what it adds, writes
// its magic and its record, binds the header, and turns a block that does not decipher into the
// join's failure before anything of that block reaches the restored file.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/CopySegment.h"
#include "engine/SegmentHeader.h"
#include "tests/engine/EngineTest.h"

namespace {

constexpr uint32_t kChunk = 16;
constexpr uint32_t kTag = 4;
constexpr char kTestMagic[] = "VLIPTEST";
constexpr char kTestRecord[] = "REC!";
constexpr char kNotOfTheSet[] = "Segment is damaged or not of this set";

// Each chunk of 16 plain bytes (the last one of a segment shorter) is stored as its bytes xor
// 0x5A, then a tag of 4 bytes: the segment's number, the chunk's number, whether it is the
// segment's last, and the xor of its plain bytes.
class TaggedCipher : public SegmentCipher {
 public:
  uint32_t ChunkSize() const override { return kChunk; }
  uint64_t Overhead(uint64_t plainLength) const override {
    return kTag * ((plainLength + kChunk - 1) / kChunk);
  }
  bool PlainLength(uint64_t storedLength, uint64_t* plainLength) const override {
    const uint64_t chunks = (storedLength + kChunk + kTag - 1) / (kChunk + kTag);
    if (chunks == 0 || storedLength <= chunks * kTag) return false;
    *plainLength = storedLength - chunks * kTag;
    return *plainLength > (chunks - 1) * kChunk;  // the last chunk holds a byte at least
  }
  const char* Magic() const override { return kTestMagic; }
  std::string Record() const override { return kTestRecord; }
  void BindHeader(const uint8_t* bytes, size_t length) override {
    bound.push_back(std::vector<uint8_t>(bytes, bytes + length));
  }

  const char* Encipher(const PayloadBlock& block, const uint8_t* plain, uint8_t* stored,
                       platform::OsError*) override {
    blocks.push_back(block);
    for (uint32_t at = 0; at < block.length; at += kChunk) {
      const uint32_t length = std::min(kChunk, block.length - at);
      uint8_t sum = 0;
      for (uint32_t i = 0; i < length; ++i) {
        *stored++ = plain[at + i] ^ 0x5A;
        sum ^= plain[at + i];
      }
      const uint32_t chunk = (block.offset + at) / kChunk;
      const bool last = block.offset + at + length == block.payloadSize;
      *stored++ = static_cast<uint8_t>(block.segment);
      *stored++ = static_cast<uint8_t>(chunk);
      *stored++ = last ? 1 : 0;
      *stored++ = sum;
    }
    return nullptr;
  }

  const char* Decipher(const PayloadBlock& block, const uint8_t* stored, uint8_t* plain,
                       platform::OsError*) override {
    blocks.push_back(block);
    for (uint32_t at = 0; at < block.length; at += kChunk) {
      const uint32_t length = std::min(kChunk, block.length - at);
      uint8_t sum = 0;
      for (uint32_t i = 0; i < length; ++i) {
        plain[at + i] = *stored++ ^ 0x5A;
        sum ^= plain[at + i];
      }
      const uint32_t chunk = (block.offset + at) / kChunk;
      const bool last = block.offset + at + length == block.payloadSize;
      if (stored[0] != static_cast<uint8_t>(block.segment) ||
          stored[1] != static_cast<uint8_t>(chunk) || stored[2] != (last ? 1 : 0) ||
          stored[3] != sum)
        return kNotOfTheSet;
      stored += kTag;
    }
    return nullptr;
  }

  std::vector<PayloadBlock> blocks;  // in the order they came
  std::vector<std::vector<uint8_t>> bound;
};

// A source of 1,000 bytes split with the tagged cipher into segments of 300 plain bytes (the
// last one 100), in blocks of 37 bytes asked for: whole chunks of 32.
class CipherSeamTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    transferBlockSize = 37;
    PrepareSplit("data.bin", source, true, 300, "set");
    options.cipher = cipher;
  }
  void JoinTheSet() {
    PrepareJoin("set/data0001.vlp", "restored", kTestMagic);
    options.cipher = cipher;
    cipher->blocks.clear();
  }

  const std::vector<uint8_t> source = PatternBytes(1000, 4);
  std::shared_ptr<TaggedCipher> cipher = std::make_shared<TaggedCipher>();
};

// Every segment's blocks start at chunk boundaries and follow each other; all but the last are
// whole chunks of the block size, and the last ends at the payload's end.
void ExpectBlocksOfWholeChunks(const std::vector<PayloadBlock>& blocks,
                               const std::vector<uint32_t>& payloads) {
  size_t next = 0;
  for (uint32_t segment = 1; segment <= payloads.size(); ++segment) {
    uint32_t offset = 0;
    while (offset < payloads[segment - 1]) {
      ASSERT_LT(next, blocks.size());
      const PayloadBlock& block = blocks[next++];
      EXPECT_EQ(block.segment, segment);
      EXPECT_EQ(block.payloadSize, payloads[segment - 1]);
      EXPECT_EQ(block.offset, offset);
      EXPECT_EQ(block.offset % kChunk, 0u);
      if (block.offset + block.length < block.payloadSize) {
        EXPECT_EQ(block.length, 32u);
      }
      offset += block.length;
    }
    EXPECT_EQ(offset, payloads[segment - 1]);
  }
  EXPECT_EQ(next, blocks.size());
}

TEST_F(CipherSeamTest, SetCarriesTheMagicTheRecordAndTheTagsAndJoinsBack) {
  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  const std::vector<uint32_t> payloads = {300, 300, 300, 100};
  ExpectBlocksOfWholeChunks(cipher->blocks, payloads);
  for (uint32_t segment = 1; segment <= 4; ++segment) {
    const std::vector<uint8_t> bytes = ReadBytes("set/data000" + std::to_string(segment) + ".vlp");
    const size_t head = segment == 1 ? kHeaderLength + 4 : kMagicLength;
    EXPECT_EQ(bytes.size(), head + payloads[segment - 1] + cipher->Overhead(payloads[segment - 1]))
        << segment;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), kTestMagic) << segment;
    if (segment == 1) {
      EXPECT_EQ(std::string(bytes.begin() + kHeaderLength, bytes.begin() + head), kTestRecord);
      ASSERT_EQ(cipher->bound.size(), 1u);  // the header and the record, as written
      EXPECT_EQ(cipher->bound[0], std::vector<uint8_t>(bytes.begin(), bytes.begin() + head));
    }
  }

  JoinTheSet();
  const JobResult join = Run();
  ASSERT_EQ(join.outcome, JobOutcome::Finished) << FailureText(join.failure);
  EXPECT_EQ(ReadBytes("restored/data.bin"), source);
  ExpectBlocksOfWholeChunks(cipher->blocks, payloads);
  ASSERT_EQ(cipher->bound.size(), 2u);  // the join binds what it read
  EXPECT_EQ(cipher->bound[1], cipher->bound[0]);
}

TEST_F(CipherSeamTest, ABlockThatDoesNotDecipherStopsTheJoinNamingItsSegment) {
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  std::vector<uint8_t> second = ReadBytes("set/data0002.vlp");
  second[kMagicLength + 100] ^= 1;  // a byte of the fifth chunk
  WriteBytes("set/data0002.vlp", second);
  JoinTheSet();
  options.verifyChecksum = false;  // the cipher is what refuses it
  const JobResult join = Run();
  EXPECT_EQ(join.outcome, JobOutcome::Stopped);
  EXPECT_EQ(FailureText(join.failure),
            std::string(kNotOfTheSet) + ": " + ProgramPath("set\\data0002.vlp"));
  EXPECT_TRUE(ListFiles("restored").empty());
}

TEST_F(CipherSeamTest, ASegmentCutInsideATagIsTooShort) {
  ASSERT_EQ(Run().outcome, JobOutcome::Finished);
  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  std::vector<uint8_t> last = ReadBytes("set/data0004.vlp");
  last.resize(kMagicLength + 2);  // two bytes stored: not even a tag
  WriteBytes("set/data0004.vlp", last);
  JoinTheSet();
  const JobResult join = Run();
  EXPECT_EQ(FailureText(join.failure), "Segment is too short: " + ProgramPath("set\\data0004.vlp"));
  EXPECT_TRUE(ListFiles("restored").empty());
}

}  // namespace
