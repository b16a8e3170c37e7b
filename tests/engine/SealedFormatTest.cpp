// The sealed set's bytes: the encryption record, the head, the nonces, the sizes of sealed
// payloads, and the bounds on the cost that a reader accepts.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine/SealedFormat.h"
#include "tests/support/Hex.h"

namespace {

// Each byte field gets a run of its own, the salt from 0x10, the nonce prefix from 0xA0 and the
// key check from 0xC0, so a field written to the wrong place shows in the hex. The version is left
// as the struct sets it, which the encoding test expects to be 1.
EncryptionRecord SampleRecord() {
  EncryptionRecord record;
  // Memory in KiB, passes, lanes. The three values differ, so two swapped fields would show, and
  // 0x00040000 stored low byte first is 00 00 04 00.
  record.cost = platform::Argon2Cost{0x00040000, 3, 4};
  for (size_t i = 0; i < kSaltSize; ++i) record.salt[i] = static_cast<uint8_t>(0x10 + i);
  for (size_t i = 0; i < kNoncePrefixSize; ++i)
    record.noncePrefix[i] = static_cast<uint8_t>(0xA0 + i);
  for (size_t i = 0; i < kKeyCheckSize; ++i) record.keyCheck[i] = static_cast<uint8_t>(0xC0 + i);
  return record;
}

// The record's 50 bytes, field by field, little-endian.
TEST(EncryptionRecordTest, EncodesItsFieldsInPlace) {
  // The fields add up as 1 + 3 * 4 + 16 + 5 + 16 = 50, which puts the salt at offset 13, the nonce
  // prefix at 29 and the key check at 34.
  uint8_t bytes[kEncryptionRecordLength];
  EncodeEncryptionRecord(SampleRecord(), bytes);
  EXPECT_EQ(HexOf(bytes, sizeof bytes),
            "01"                                  // version
            "00000400"                            // memory: 262,144 KiB
            "03000000"                            // passes
            "04000000"                            // lanes
            "101112131415161718191a1b1c1d1e1f"    // salt
            "a0a1a2a3a4"                          // nonce prefix
            "c0c1c2c3c4c5c6c7c8c9cacbcccdcecf");  // key check
  // Encoding the decoded record a second time compares the salt, the prefix and the key check
  // through their bytes, without a check for each.
  EncryptionRecord back = DecodeEncryptionRecord(bytes);
  uint8_t again[kEncryptionRecordLength];
  EncodeEncryptionRecord(back, again);
  EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
  EXPECT_EQ(back.cost.memoryKiB, 0x40000u);
  EXPECT_EQ(back.cost.lanes, 4u);
}

// One row of the table: a version and a cost to put into the sample record, and the exact text
// expected back.
struct CostCase {
  const char* name;
  uint8_t version;
  platform::Argon2Cost cost;
  const char* problem;  // nullptr: accepted
};

// GoogleTest prints a parameter with this operator; without it a failure would show the raw bytes
// of the struct.
std::ostream& operator<<(std::ostream& out, const CostCase& c) {
  return out << c.name;
}

class RecordProblemTest : public testing::TestWithParam<CostCase> {};

TEST_P(RecordProblemTest, AcceptsOnlyAKnownVersionAndASaneCost) {
  // The salt, the prefix and the key check stay those of the sample, so a difference between two
  // rows comes from the version or the cost.
  EncryptionRecord record = SampleRecord();
  record.version = GetParam().version;
  record.cost = GetParam().cost;
  const char* problem = EncryptionRecordProblem(record);
  if (GetParam().problem == nullptr) {
    EXPECT_EQ(problem, nullptr) << problem;
  } else {
    ASSERT_NE(problem, nullptr);
    EXPECT_STREQ(problem, GetParam().problem);
  }
}

// The rows sit close to the bounds. 31 KiB for 4 lanes is one short of 4 * 8, so the cost is
// invalid, while 8 KiB for one lane is just enough. At 1,048,576 KiB three passes are accepted and
// four are not, although the memory and lanes are the same, and one KiB more is refused even with
// a single pass. The two version rows carry the default cost, which the first row shows is
// accepted, so the version alone decides them.
INSTANTIATE_TEST_SUITE_P(
    Costs, RecordProblemTest,
    testing::Values(CostCase{"Default", 1, kDefaultSealedCost, nullptr},
                    CostCase{"Smallest", 1, {8, 1, 1}, nullptr},
                    CostCase{"GigabyteThreePasses", 1, {1024 * 1024, 3, 4}, nullptr},
                    CostCase{"LaterVersion", 2, kDefaultSealedCost, kLaterRecordVersion},
                    CostCase{"NoVersion", 0, kDefaultSealedCost, kLaterRecordVersion},
                    CostCase{"NoLanes", 1, {1024, 3, 0}, kSealedCostInvalid},
                    CostCase{"NoPasses", 1, {1024, 0, 4}, kSealedCostInvalid},
                    CostCase{"LessThan8KiBALane", 1, {31, 1, 4}, kSealedCostInvalid},
                    CostCase{"MemoryOverAGigabyte", 1, {1024 * 1024 + 1, 1, 4}, kSealedCostTooHigh},
                    CostCase{"AllTheMemory", 1, {0xFFFFFFFF, 1, 4}, kSealedCostTooHigh},
                    CostCase{"ElevenPasses", 1, {8, 11, 1}, kSealedCostTooHigh},
                    CostCase{"PassesByTheBillion", 1, {8, 0xFFFFFFFF, 1}, kSealedCostTooHigh},
                    CostCase{"SeventeenLanes", 1, {1024, 1, 17}, kSealedCostTooHigh},
                    CostCase{"GigabyteFourPasses", 1, {1024 * 1024, 4, 4}, kSealedCostTooHigh}),
    [](const auto& info) { return std::string(info.param.name); });

// A header that passes the checks made on reading, so that a test can spoil one thing and know
// what was refused. The three times differ in their last byte alone, which is enough to show two
// of them swapped.
SegmentHeader SampleHeader() {
  SegmentHeader header;
  header.segmentCount = 3;
  header.useDescription = 1;
  std::strcpy(header.description, "quarterly figures");
  std::strcpy(header.sourceName, "report.doc");
  header.sourceSize = 12345;
  header.creationTime = 0x01D0000000000001;
  header.lastAccessTime = 0x01D0000000000002;
  header.lastWriteTime = 0x01D0000000000003;
  header.sourceAttributes = 0x20;
  return header;
}

// The header keeps every byte of the 1.3 header but the magic, so that it reads without the
// key; the record follows it.
TEST(SealedHeadTest, IsTheHeaderWithItsOwnMagicThenTheRecord) {
  // The expected bytes come from the encoders of the plain header and of the record, so the sealed
  // head is held to both layouts rather than to a copy of its own.
  SealedHead head = MakeSealedHead(SampleHeader(), SampleRecord());
  uint8_t plainHeader[kHeaderLength];
  EncodeHeader(SampleHeader(), plainHeader);
  uint8_t record[kEncryptionRecordLength];
  EncodeEncryptionRecord(SampleRecord(), record);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(head.bytes.data()), 8), "VLIPSEAL");
  EXPECT_EQ(std::memcmp(head.bytes.data() + 8, plainHeader + 8, kHeaderLength - 8), 0);
  EXPECT_EQ(std::memcmp(head.bytes.data() + kHeaderLength, record, sizeof record), 0);
  // 639 bytes of header and 50 of record.
  EXPECT_EQ(kSealedHeadLength, 689u);

  SealedHead read;
  // A null result means that the head was accepted; otherwise the result is the text of the
  // problem. The test stops here on a refusal, since the checks below read what was decoded.
  ASSERT_EQ(DecodeSealedHead(head.bytes.data(), head.bytes.size(), &read), nullptr);
  EXPECT_EQ(read.bytes, head.bytes);
  EXPECT_EQ(read.header.segmentCount, 3u);
  EXPECT_STREQ(read.header.sourceName, "report.doc");
  EXPECT_STREQ(read.header.description, "quarterly figures");
  EXPECT_EQ(read.header.lastWriteTime, 0x01D0000000000003u);
  EXPECT_EQ(read.record.noncePrefix, SampleRecord().noncePrefix);
}

// No encryption string is passed in: these refusals rest on the head's bytes alone, before a key
// is derived from them.
TEST(SealedHeadTest, RefusesAHeadThatCannotBeOpened) {
  SealedHead head = MakeSealedHead(SampleHeader(), SampleRecord());
  SealedHead read;
  // The array still holds all 689 bytes; the length passed says 688.
  EXPECT_STREQ(DecodeSealedHead(head.bytes.data(), kSealedHeadLength - 1, &read),
               kSealedSegmentDamaged);
  std::vector<uint8_t> bytes(head.bytes.begin(), head.bytes.end());
  std::memcpy(bytes.data(), "VLIP1302", 8);  // a 1.3 set is no sealed set
  EXPECT_STREQ(DecodeSealedHead(bytes.data(), bytes.size(), &read), kSealedSegmentDamaged);

  // MakeSealedHead writes such a name without refusing it, so the check of the name has to happen
  // on reading.
  SegmentHeader leaving = SampleHeader();
  std::strcpy(leaving.sourceName, "..\\evil.txt");
  head = MakeSealedHead(leaving, SampleRecord());
  EXPECT_STREQ(DecodeSealedHead(head.bytes.data(), head.bytes.size(), &read),
               "Invalid file name in set");

  // The cost is judged while the head is decoded, so a set that asks for 1000 passes is refused
  // before that work is done.
  EncryptionRecord costly = SampleRecord();
  costly.cost.passes = 1000;
  head = MakeSealedHead(SampleHeader(), costly);
  EXPECT_STREQ(DecodeSealedHead(head.bytes.data(), head.bytes.size(), &read), kSealedCostTooHigh);
}

// The 12 bytes are 5 of prefix, 2 of segment number, 4 of chunk number and 1 of flag, with the
// numbers stored low byte first. Segment 9999 is 0x270F and so gives 0f 27.
TEST(ChunkNonceTest, PrefixSegmentChunkAndFlag) {
  const std::array<uint8_t, kNoncePrefixSize> prefix{0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
  auto nonce = ChunkNonce(prefix, 9999, 0x01020304, false);
  EXPECT_EQ(HexOf(nonce.data(), nonce.size()),
            "a0a1a2a3a4"
            "0f27"
            "04030201"
            "00");
  nonce = ChunkNonce(prefix, 1, 0, true);
  EXPECT_EQ(HexOf(nonce.data(), nonce.size()),
            "a0a1a2a3a4"
            "0100"
            "00000000"
            "01");
  // Segment 0 is no segment's number, 2 no chunk's flag: the key check's nonce is none of the
  // chunks', whatever their prefix.
  nonce = KeyCheckNonce();
  EXPECT_EQ(HexOf(nonce.data(), nonce.size()),
            "0000000000"
            "0000"
            "00000000"
            "02");
}

// The stored size needs 64 bits: UINT32_MAX plain bytes are stored as 4,296,015,871, which is more
// than 32 bits hold.
struct SizeCase {
  uint32_t plain;
  uint64_t stored;
};

std::ostream& operator<<(std::ostream& out, const SizeCase& c) {
  return out << c.plain;
}

class SealedSizeTest : public testing::TestWithParam<SizeCase> {};

// At a size that a payload can have, the three functions must agree exactly: the stored size leads
// back to the plain one, and no larger payload fits in it.
TEST_P(SealedSizeTest, CountsATagForEveryChunkBothWays) {
  EXPECT_EQ(StoredPayloadSize(GetParam().plain), GetParam().stored);
  uint32_t plain = 0;
  ASSERT_TRUE(PlainPayloadSize(GetParam().stored, &plain));
  EXPECT_EQ(plain, GetParam().plain);
  EXPECT_EQ(LargestPlainPayload(GetParam().stored), GetParam().plain);
}

// A chunk holds up to 65,536 plain bytes and adds a tag of 16. So 65,536 bytes make one chunk of
// 65,552, while 65,537 make two and take 65,537 + 32 = 65,569.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SealedSizeTest,
    testing::Values(SizeCase{1, 17}, SizeCase{65535, 65551}, SizeCase{65536, 65552},
                    SizeCase{65537, 65569}, SizeCase{131072, 131104},
                    // The largest segment: 61,036 chunks, the last of 10,240 bytes.
                    SizeCase{4000000000u, 4000976576u},
                    SizeCase{UINT32_MAX, uint64_t{UINT32_MAX} + 65536 * 16}));

// Sizes that no sealed payload has: nothing, or a last chunk that holds no more than its tag.
// A payload cut short or grown by a few bytes has one of them.
TEST(SealedSizeTest, RefusesImpossibleStoredSizes) {
  // The 7 is a marker: it must still be there after all the refusals, which shows that a refused
  // size leaves the output as it was.
  uint32_t plain = 7;
  // 65552 + 16 is a whole chunk and then a bare tag. UINT32_MAX + 65536 * 16 + 17 comes to 65536 *
  // 65552 + 16, again a bare tag after whole chunks. The last size has a well-formed final chunk,
  // but its plain size does not fit in 32 bits.
  for (uint64_t stored :
       {uint64_t{0}, uint64_t{1}, uint64_t{16}, uint64_t{65552 + 1}, uint64_t{65552 + 16},
        uint64_t{2 * 65552 + 16}, uint64_t{UINT32_MAX} + 65536 * 16 + 17,
        // a last chunk of 1 byte after 65,536 whole ones: 2^32 + 1 bytes
        uint64_t{65536} * 65552 + 17}) {
    EXPECT_FALSE(PlainPayloadSize(stored, &plain)) << stored;
  }
  EXPECT_EQ(plain, 7u);
}

// Around every chunk boundary of the first few chunks, the two directions agree, and the
// largest payload for a stored size is the one just below it.
TEST(SealedSizeTest, DirectionsAgreeAroundChunkBoundaries) {
  for (uint64_t base = 0; base <= 4 * uint64_t{kStoredChunkSize}; base += kStoredChunkSize) {
    // The sizes are unsigned, so base - 20 would wrap around at base 0; the first round starts at
    // 0 instead.
    for (uint64_t stored = base == 0 ? 0 : base - 20; stored <= base + 20; ++stored) {
      uint32_t plain = 0;
      // Some sizes in the range belong to no payload, such as a whole chunk and 5 bytes; the round
      // trip is checked just where a plain size exists.
      if (PlainPayloadSize(stored, &plain)) {
        EXPECT_EQ(StoredPayloadSize(plain), stored);
      }
      // For 65,557 stored bytes the largest payload is 65,536, because one byte more would need
      // 65,569. Up to 16 stored bytes hold no payload at all and give 0, for which the first check
      // is skipped.
      uint32_t largest = LargestPlainPayload(stored);
      if (largest > 0) {
        EXPECT_LE(StoredPayloadSize(largest), stored) << stored;
      }
      EXPECT_GT(StoredPayloadSize(largest + 1), stored) << stored;
    }
  }
}

// 262,144 KiB is a whole number of MiB and is written as 256 MiB; 1000 KiB is not, and stays in
// KiB. The passes come before the lanes.
TEST(SealedVariantTextTest, NamesTheCipherAndTheCost) {
  EncryptionRecord record = SampleRecord();
  EXPECT_EQ(SealedVariantText(record), "enciphered, AES-256-GCM, Argon2id 256 MiB/3/4");
  record.cost = platform::Argon2Cost{1000, 1, 2};
  EXPECT_EQ(SealedVariantText(record), "enciphered, AES-256-GCM, Argon2id 1000 KiB/1/2");
}

}  // namespace
