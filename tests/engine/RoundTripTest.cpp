// Split then join, over layouts, block sizes and keys: the restored file equals the source,
// the set has exactly the files and sizes the format gives, its checksum file the digests of
// those files, and the join changes no segment.
#include <sys/stat.h>

#include <algorithm>
#include <ostream>

#include "engine/BatchFile.h"
#include "engine/ChecksumFile.h"
#include "engine/Cipher13.h"
#include "engine/CopySegment.h"
#include "engine/SegmentFormat.h"
#include "tests/engine/EngineTest.h"
#include "tests/support/SetNames.h"

namespace {

// One source and one way to split it. Both tests below run on every case, but only WithHeaders
// compares the segment count with `expectedSegments`.
struct RoundTripCase {
  const char* name;
  uint32_t size;
  bool bySize;  // the layout from a segment size (else from a segment count)
  // Bytes for each segment when `bySize` is set, otherwise the number of segments: 1000 with an
  // amount of 7 is 143 segments by size, but would be 7 by count.
  uint32_t amount;
  uint32_t blockSize;
  const char* key;  // nullptr: not enciphered
  uint32_t expectedSegments;
};

// Lets a failing test print the case's name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const RoundTripCase& c) {
  return out << c.name;
}

// The payload sizes of the set that `layout` describes.
std::vector<uint32_t> Payloads(const SegmentLayout& layout) {
  std::vector<uint32_t> sizes;
  // `segmentCount` includes a separate last segment, so that one is taken off here and added after
  // the loop; a last size of 0 means that all are equal. For 1000 bytes by 7 the count is 143: 142
  // segments of 7 make 994, and the last holds 6. A last size other than 0 needs a count of at
  // least 1, or the subtraction wraps.
  uint32_t full = layout.lastSegmentSize != 0 ? layout.segmentCount - 1 : layout.segmentCount;
  for (uint32_t i = 0; i < full; ++i) sizes.push_back(layout.segmentSize);
  if (layout.lastSegmentSize != 0) sizes.push_back(layout.lastSegmentSize);
  return sizes;
}

// Numbers start at 1 and are padded to four digits, so Name(3) is "data0003.vlp".
std::string Name(uint32_t number) {
  return "data" + PaddedNumber(number, 4) + ".vlp";
}

std::string DigestOf(const std::vector<uint8_t>& bytes) {
  platform::Sha256 hash;
  platform::Sha256Digest digest;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(hash.Update(bytes.data(), bytes.size()) && hash.Final(&digest));
  return DigestText(digest);
}

class RoundTripTest : public EngineTest, public ::testing::WithParamInterface<RoundTripCase> {
 protected:
  void SetUp() override {
    // The base runs first, so that nothing it sets up can replace the two values below.
    EngineTest::SetUp();
    transferBlockSize = GetParam().blockSize;
    defaultString = "CopperOwlMeadow";
  }
  // The checksum file beside `count` segments: each segment file's digest, as it lies on disk,
  // then the source's.
  void ExpectChecksumFile(uint32_t count, const std::vector<uint8_t>& source) {
    std::string expected;
    for (uint32_t i = 1; i <= count; ++i)
      expected += DigestOf(ReadBytes("out/" + Name(i))) + "  " + Name(i) + "\n";
    expected += DigestOf(source) + "  data.bin\n";
    std::vector<uint8_t> file = ReadBytes("out/data.sha256");
    // The whole text is compared, so a missing, additional or reordered line fails too. With a
    // key, the segments' digests are those of the ciphertext and the last line is still that of
    // the plain source.
    EXPECT_EQ(std::string(file.begin(), file.end()), expected);
  }
  void UseKey() {
    // Tests the pointer, not the text: only nullptr leaves the set unenciphered, and a key of no
    // characters is still passed on.
    if (GetParam().key) EngineTest::UseKey(GetParam().key);
  }
};

TEST_P(RoundTripTest, WithHeaders) {
  const RoundTripCase& c = GetParam();
  std::vector<uint8_t> source = PatternBytes(c.size, c.size);
  PrepareSplit("data.bin", source, c.bySize, c.amount);
  UseKey();
  // Taken from the layout before the job runs, so the files are measured against what the split
  // was asked to write.
  std::vector<uint32_t> payloads = Payloads(options.layout);
  ASSERT_EQ(payloads.size(), c.expectedSegments);

  JobResult split = Run();
  ASSERT_EQ(split.outcome, JobOutcome::Finished) << FailureText(split.failure);
  EXPECT_EQ(run->progressPercent, 100u);
  EXPECT_EQ(run->title.Text(), "Finished");
  EXPECT_FALSE(run->buffer.IsAllocated());
  EXPECT_TRUE(host.descriptions.empty());
  EXPECT_EQ(host.progressStarts, 1);

  const auto count = static_cast<uint32_t>(payloads.size());
  ASSERT_EQ(ListFiles("out"), SetNames("data", count));
  ExpectChecksumFile(static_cast<uint32_t>(payloads.size()), source);
  size_t offset = 0;
  for (uint32_t i = 1; i <= payloads.size(); ++i) {
    std::vector<uint8_t> segment = ReadBytes("out/" + Name(i));
    // Only the first segment carries the full header; the others start with the magic alone.
    uint32_t headerLength = i == 1 ? kHeaderLength : kMagicLength;
    // Stops the test at a wrong size, since the payload is cut out at `headerLength` below and a
    // shorter file would put that past its end.
    ASSERT_EQ(segment.size(), headerLength + payloads[i - 1]) << i;
    EXPECT_EQ(std::string(segment.begin(), segment.begin() + 8), "VLIP1302");
    if (i == 1) {
      // The segment count is stored low byte first: 143 is 143 in byte 8 and 0 in byte 9.
      EXPECT_EQ(segment[8] | segment[9] << 8, static_cast<int>(payloads.size()));
      EXPECT_STREQ(reinterpret_cast<const char*>(&segment[311]), "data.bin");  // never enciphered
    }
    // Deciphering the file in place gives the source's bytes: the in-memory cipher of the
    // split wrote what enciphering each segment afterwards would have.
    std::vector<uint8_t> payload(segment.begin() + headerLength, segment.end());
    if (c.key) {
      // A new cipher starts at position 0 for each segment and takes the payload in one call,
      // whatever block size the split used. With blocks of 7, a segment of 100 bytes is copied as
      // 14 blocks and a rest of 2, and must still give the same bytes.
      Cipher13(ExpandEncryptionKey(c.key, defaultString))
          .Apply(payload.data(), payloads[i - 1], 0, payloads[i - 1]);
    }
    // `offset` is the sum of the payloads before this one. The comparison reads as many source
    // bytes as the payload has, so it relies on the payloads adding up to the source's size.
    ASSERT_TRUE(std::equal(payload.begin(), payload.end(), source.begin() + offset)) << i;
    offset += payloads[i - 1];
  }

  // Taken before the join and compared after it, which shows any change the join makes to the set.
  std::vector<std::vector<uint8_t>> set = Snapshot("out");
  ASSERT_EQ(mkdir(Path("restored").c_str(), 0755), 0);
  // The join is given the first segment, the one whose header holds the count and the file name.
  PrepareJoin("out/" + Name(1), "restored");
  UseKey();
  JobResult join = Run();
  ASSERT_EQ(join.outcome, JobOutcome::Finished) << FailureText(join.failure);
  EXPECT_EQ(run->progressPercent, 100u);
  EXPECT_EQ(ListFiles("restored"), std::vector<std::string>{"data.bin"});
  EXPECT_EQ(ReadBytes("restored/data.bin"), source);
  EXPECT_EQ(Snapshot("out"), set);
  EXPECT_TRUE(TempLeftovers().empty());
}

// Pieces have no header, so each file is exactly its payload, and joining them in order must give
// the source even when the case has a key.
TEST_P(RoundTripTest, RawPiecesConcatenateToTheSource) {
  const RoundTripCase& c = GetParam();
  std::vector<uint8_t> source = PatternBytes(c.size, c.size);
  PrepareSplit("data.bin", source, c.bySize, c.amount);
  UseKey();  // raw pieces are never enciphered
  options.variant = SetVariant::RawPieces;
  std::vector<uint32_t> payloads = Payloads(options.layout);

  JobResult split = Run();
  ASSERT_EQ(split.outcome, JobOutcome::Finished) << FailureText(split.failure);
  ASSERT_EQ(ListFiles("out"),
            SetNames("data", static_cast<uint32_t>(payloads.size()), SetVariant::RawPieces));
  // The exact comparison also shows that the batch file has no line in the checksum file.
  ExpectChecksumFile(static_cast<uint32_t>(payloads.size()), source);

  std::string batch = BatchText("data", static_cast<uint32_t>(payloads.size()), "data.bin");
  EXPECT_EQ(ReadBytes("out/UnVlip.bat"), std::vector<uint8_t>(batch.begin(), batch.end()));
  std::vector<uint8_t> joined;
  for (uint32_t i = 1; i <= payloads.size(); ++i) {
    std::vector<uint8_t> piece = ReadBytes("out/" + Name(i));
    ASSERT_EQ(piece.size(), payloads[i - 1]);
    joined.insert(joined.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(joined, source);
}

// The sizes sit at the edges of blocks and segments: one byte over a block, blocks of 1, 2 and 7
// with a key, and a block of 300000 that is larger than any segment of its case. 300000 by 100000
// gives three payloads whether the layout keeps the last one apart or not; 1000001 in two leaves
// 500000 and 500001.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RoundTripTest,
    ::testing::Values(
        RoundTripCase{"OneByte", 1, false, 1, kBlockSize, nullptr, 1},
        RoundTripCase{"ExactlyOneBlock", 100000, false, 1, 100000, nullptr, 1},
        RoundTripCase{"OneBlockAndOneByte", 100001, false, 1, 100000, "abc", 1},
        RoundTripCase{"OneDefaultBlockAndOneByte", kBlockSize + 1, false, 1, kBlockSize, "abc", 1},
        RoundTripCase{"SizeMultipleKeepsSeparateLast", 300000, true, 100000, kBlockSize, nullptr,
                      3},
        RoundTripCase{"CountDividesEvenly", 1200, false, 4, kBlockSize, nullptr, 4},
        RoundTripCase{"LastBiggerThanOthers", 1000001, false, 2, kBlockSize, "abc", 2},
        RoundTripCase{"RemainderLast", 1001, false, 3, kBlockSize, nullptr, 3},
        RoundTripCase{"ManySegments", 1000, true, 7, kBlockSize, "key", 143},
        RoundTripCase{"BlockOfOneEnciphered", 500, false, 3, 1, "abc", 3},
        RoundTripCase{"BlockOfTwoEnciphered", 501, false, 2, 2, "abc", 2},
        RoundTripCase{"BlockOfSevenAcrossKeyCycles", 1000, true, 100, 7, "k", 10},
        RoundTripCase{"RaisedBlockGrowsTheBuffer", 250001, true, 200000, 300000, "k", 2},
        RoundTripCase{"LongKeyAndSmallBlocks", 250001, true, 100000, 4099,
                      "0123456789abcdef0123456789ABCDEFghijklmn", 3},
        RoundTripCase{"EmptyKeyUsesDefault", 70000, false, 2, kBlockSize, "", 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
