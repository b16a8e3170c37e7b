// Sealed sets in memory, made and read with the sealed format's functions as a split and a join
// use them: round trips, what an enciphered payload gives away, and a tamper table in which
// every change to a set is refused, naming the first segment that shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/SealedCipher.h"
#include "engine/SealedFormat.h"
#include "platform/Faults.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Segments = std::vector<Bytes>;

// A cost that derives at once: the tests are about the format, not the cost.
constexpr platform::Argon2Cost kQuickCost{64, 1, 1};
constexpr char kString[] = "correct horse battery staple";

Bytes Source(size_t size, uint8_t seed = 1) {
  Bytes bytes(size);
  uint32_t x = seed;
  for (uint8_t& byte : bytes) {
    x = x * 1103515245 + 12345;
    byte = static_cast<uint8_t>(x >> 16);
  }
  return bytes;
}

// Seals `source` into segments of `segmentPlain` plain bytes (the last holds the rest), with
// a random salt and nonce prefix as a split makes them.
Segments SealSet(const std::string& string, const Bytes& source, uint32_t segmentPlain) {
  SegmentHeader header;
  header.segmentCount = static_cast<uint32_t>((source.size() + segmentPlain - 1) / segmentPlain);
  header.useDescription = 0;
  std::strcpy(header.sourceName, "data.bin");
  header.sourceSize = static_cast<uint32_t>(source.size() & 0xFFFF);
  SealedCipher cipher;
  platform::OsError error;
  const char* problem = SealedCipher::ForNewSet(string, header, kQuickCost, &cipher, &error);
  EXPECT_EQ(problem, nullptr) << problem << ": " << error.message;
  Segments segments;
  for (uint32_t s = 1; s <= header.segmentCount; ++s) {
    Bytes file;
    if (s == 1) {
      file.assign(cipher.head().bytes.begin(), cipher.head().bytes.end());
    } else {
      file.assign(kSealedMagic, kSealedMagic + kMagicLength);
    }
    size_t start = size_t{s - 1} * segmentPlain;
    uint32_t plain = static_cast<uint32_t>(std::min<size_t>(segmentPlain, source.size() - start));
    size_t at = file.size();
    file.resize(at + StoredPayloadSize(plain));
    uint32_t stored = 0;
    EXPECT_EQ(cipher.SealBlock(s, 0, source.data() + start, plain, plain, file.data() + at, &stored,
                               &error),
              nullptr);
    EXPECT_EQ(stored, file.size() - at);
    segments.push_back(file);
  }
  return segments;
}

struct Refusal {
  std::string what;  // empty: the set opened
  uint32_t segment = 0;
};

std::ostream& operator<<(std::ostream& out, const Refusal& refusal) {
  return out << "\"" << refusal.what << "\" at segment " << refusal.segment;
}

// Reads a set as the join does: the head, the string checked within the key and one chunk,
// then every segment that the header counts, in blocks of four stored chunks.
Refusal OpenSet(const std::string& string, const Segments& segments, Bytes* restored) {
  restored->clear();
  const Bytes& first = segments.at(0);
  SealedHead head;
  if (const char* problem = DecodeSealedHead(first.data(), first.size(), &head)) {
    return {problem, 1};
  }
  SealedCipher cipher;
  platform::OsError error;
  uint64_t firstStored = first.size() - kSealedHeadLength;
  uint32_t firstChunk = static_cast<uint32_t>(std::min<uint64_t>(firstStored, kStoredChunkSize));
  if (const char* problem = CheckEncryptionString(string, head, first.data() + kSealedHeadLength,
                                                  firstChunk, firstStored, &cipher, &error)) {
    return {problem, 1};
  }
  for (uint32_t s = 1; s <= head.header.segmentCount; ++s) {
    if (s > segments.size()) return {"missing", s};
    const Bytes& file = segments[s - 1];
    size_t offset = s == 1 ? kSealedHeadLength : kMagicLength;
    if (s > 1 && !HasSealedMagic(file.data(), file.size())) return {kSealedSegmentDamaged, s};
    uint64_t stored = file.size() - offset;
    uint64_t at = 0;
    do {
      uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(stored - at, 4 * kStoredChunkSize));
      Bytes plain(size);
      uint32_t plainSize = 0;
      ChunkCheck check = cipher.OpenBlock(s, at, file.data() + offset + at, size, stored,
                                          plain.data(), &plainSize, &error);
      if (check != ChunkCheck::Authentic) return {kSealedSegmentDamaged, s};
      restored->insert(restored->end(), plain.begin(), plain.begin() + plainSize);
      at += size;
    } while (at < stored);
  }
  return {};
}

// Three segments of 150,000 plain bytes (two whole chunks and a short one), the last of 100,000.
constexpr uint32_t kSegmentPlain = 150000;
constexpr size_t kSourceSize = 400000;

TEST(SealedSetTest, OpensWhatWasSealed) {
  for (size_t size : {size_t{1}, size_t{65536}, size_t{65537}, size_t{131072}, kSourceSize}) {
    for (uint32_t segmentPlain : {kSegmentPlain, uint32_t{65536}, uint32_t{1000000}}) {
      Bytes source = Source(size);
      Bytes restored;
      Refusal refusal = OpenSet(kString, SealSet(kString, source, segmentPlain), &restored);
      EXPECT_EQ(refusal.what, "") << size << " in " << segmentPlain << ": " << refusal;
      EXPECT_EQ(restored, source) << size << " in " << segmentPlain;
    }
  }
}

// The issue that the 1.3 cipher has: a set of zeros shows its key. A sealed one shows nothing
// of the key or of the zeros, and the same source with the same string gives another set.
TEST(SealedSetTest, GivesAwayNeitherTheStringNorTheBytes) {
  Bytes zeros(4096, 0);
  Segments one = SealSet(kString, zeros, 65536);
  Segments two = SealSet(kString, zeros, 65536);
  const Bytes& stored = one[0];
  auto found = [&stored](const void* bytes, size_t size) {
    auto begin = static_cast<const uint8_t*>(bytes);
    return std::search(stored.begin(), stored.end(), begin, begin + size) != stored.end();
  };
  EXPECT_FALSE(found(kString, 8));
  const uint8_t eightZeros[8] = {};
  EXPECT_FALSE(std::search(stored.begin() + kSealedHeadLength, stored.end(), eightZeros,
                           eightZeros + 8) != stored.end());
  EXPECT_NE(Bytes(one[0].begin() + kSealedHeadLength, one[0].end()),
            Bytes(two[0].begin() + kSealedHeadLength, two[0].end()));
}

struct TamperCase {
  const char* name;
  std::function<void(Segments&)> change;
  std::string string;  // the string that the join is given
  const char* what;    // the refusal
  uint32_t segment;    // the segment it names
};

std::ostream& operator<<(std::ostream& out, const TamperCase& c) {
  return out << c.name;
}

void Flip(Bytes& file, size_t offset) {
  file.at(offset) ^= 0x01;
}

// Where chunk `chunk` of a segment begins in its file.
size_t ChunkAt(uint32_t segment, uint32_t chunk) {
  return (segment == 1 ? kSealedHeadLength : kMagicLength) + size_t{chunk} * kStoredChunkSize;
}

constexpr size_t kRecord = kHeaderLength;  // where the record starts

const TamperCase kTamperCases[] = {
    {"SourceName", [](Segments& s) { s[0][311] = 'X'; }, kString, kSealedSegmentDamaged, 1},
    {"SegmentCount", [](Segments& s) { s[0][8] = 2; }, kString, kSealedSegmentDamaged, 1},
    {"Description", [](Segments& s) { s[0][11] = 'D'; }, kString, kSealedSegmentDamaged, 1},
    {"LastWriteTime", [](Segments& s) { Flip(s[0], 630); }, kString, kSealedSegmentDamaged, 1},
    {"Attributes", [](Segments& s) { Flip(s[0], 637); }, kString, kSealedSegmentDamaged, 1},
    {"FirstMagic", [](Segments& s) { s[0][7] = 'l'; }, kString, kSealedSegmentDamaged, 1},
    {"LaterMagic", [](Segments& s) { s[1][0] = 'X'; }, kString, kSealedSegmentDamaged, 2},
    {"NoncePrefix", [](Segments& s) { Flip(s[0], kRecord + 29); }, kString, kSealedSegmentDamaged,
     1},
    // The salt and the key check are what the key is checked on: changed, no string matches.
    {"Salt", [](Segments& s) { Flip(s[0], kRecord + 13); }, kString, kWrongEncryptionString, 1},
    {"KeyCheck", [](Segments& s) { Flip(s[0], kRecord + 49); }, kString, kWrongEncryptionString, 1},
    {"Passes", [](Segments& s) { s[0][kRecord + 5] = 2; }, kString, kWrongEncryptionString, 1},
    {"Version", [](Segments& s) { s[0][kRecord] = 2; }, kString, kLaterRecordVersion, 1},
    {"FirstChunk", [](Segments& s) { Flip(s[0], ChunkAt(1, 0)); }, kString, kSealedSegmentDamaged,
     1},
    {"FirstTag", [](Segments& s) { Flip(s[0], ChunkAt(1, 1) - 1); }, kString, kSealedSegmentDamaged,
     1},
    {"MiddleChunk", [](Segments& s) { Flip(s[1], ChunkAt(2, 1) + 500); }, kString,
     kSealedSegmentDamaged, 2},
    {"LastTag", [](Segments& s) { Flip(s[2], s[2].size() - 1); }, kString, kSealedSegmentDamaged,
     3},
    {"ChunksSwapped",
     [](Segments& s) {
       std::swap_ranges(s[1].begin() + ChunkAt(2, 0), s[1].begin() + ChunkAt(2, 1),
                        s[1].begin() + ChunkAt(2, 1));
     },
     kString, kSealedSegmentDamaged, 2},
    {"SegmentsSwapped", [](Segments& s) { std::swap(s[1], s[2]); }, kString, kSealedSegmentDamaged,
     2},
    {"SegmentDuplicated", [](Segments& s) { s[2] = s[1]; }, kString, kSealedSegmentDamaged, 3},
    {"SegmentOfAnotherSet",
     [](Segments& s) { s[1] = SealSet(kString, Source(kSourceSize), kSegmentPlain)[1]; }, kString,
     kSealedSegmentDamaged, 2},
    {"LastSegmentCutByAByte", [](Segments& s) { s[2].pop_back(); }, kString, kSealedSegmentDamaged,
     3},
    {"LastSegmentCutIntoItsTag", [](Segments& s) { s[2].resize(ChunkAt(3, 1) + 10); }, kString,
     kSealedSegmentDamaged, 3},
    {"LastSegmentLosesItsLastChunk", [](Segments& s) { s[2].resize(ChunkAt(3, 1)); }, kString,
     kSealedSegmentDamaged, 3},
    {"InnerSegmentLosesItsLastChunk", [](Segments& s) { s[1].resize(ChunkAt(2, 2)); }, kString,
     kSealedSegmentDamaged, 2},
    {"SegmentWithoutPayload", [](Segments& s) { s[1].resize(kMagicLength); }, kString,
     kSealedSegmentDamaged, 2},
    {"FiveBytesAdded", [](Segments& s) { s[2].insert(s[2].end(), 5, 0); }, kString,
     kSealedSegmentDamaged, 3},
    {"AChunkAdded", [](Segments& s) { s[2].insert(s[2].end(), s[2].end() - 100, s[2].end()); },
     kString, kSealedSegmentDamaged, 3},
    {"LastSegmentMissing", [](Segments& s) { s.pop_back(); }, kString, "missing", 3},
    {"WrongString", [](Segments&) {}, "correct horse battery stapler", kWrongEncryptionString, 1},
    {"EmptyString", [](Segments&) {}, "", kEmptyEncryptionString, 1},
};

class SealedTamperTest : public testing::TestWithParam<TamperCase> {};

TEST_P(SealedTamperTest, IsRefusedNamingTheSegment) {
  Segments set = SealSet(kString, Source(kSourceSize), kSegmentPlain);
  ASSERT_EQ(set.size(), 3u);
  GetParam().change(set);
  Bytes restored;
  Refusal refusal = OpenSet(GetParam().string, set, &restored);
  EXPECT_EQ(refusal.what, GetParam().what) << refusal;
  EXPECT_EQ(refusal.segment, GetParam().segment) << refusal;
}

INSTANTIATE_TEST_SUITE_P(Changes, SealedTamperTest, testing::ValuesIn(kTamperCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A new set needs a string of the user's (there is no default string for it) and random bytes
// from the system for its salt and nonces (there is no weaker source for them).
TEST(SealedSetTest, NewSetNeedsAStringAndRandomBytes) {
  SealedCipher cipher;
  platform::OsError error;
  EXPECT_STREQ(SealedCipher::ForNewSet("", SegmentHeader(), kQuickCost, &cipher, &error),
               kEmptyEncryptionString);
  platform::Faults().failRandom = true;
  EXPECT_STREQ(SealedCipher::ForNewSet(kString, SegmentHeader(), kQuickCost, &cipher, &error),
               kNoRandomBytes);
  platform::ResetFaults();
  EXPECT_EQ(error.kind, platform::ErrorKind::Other);
  EXPECT_NE(error.message.find("getrandom"), std::string::npos) << error.message;
}

// A block that does not lie on its segment's chunks is a fault of the caller, refused before
// anything is sealed or opened, never sealed under a wrong chunk number.
TEST(SealedSetTest, RefusesBlocksOffTheChunks) {
  Segments set = SealSet(kString, Source(kSourceSize), kSegmentPlain);
  SealedHead head;
  ASSERT_EQ(DecodeSealedHead(set[0].data(), set[0].size(), &head), nullptr);
  SealedCipher cipher;
  platform::OsError error;
  ASSERT_EQ(SealedCipher::ForSet(kString, head, &cipher, &error), nullptr);
  Bytes plain(kSegmentPlain), stored(StoredPayloadSize(kSegmentPlain));
  uint32_t size = 0;
  EXPECT_STREQ(
      cipher.SealBlock(1, 100, plain.data(), 1000, kSegmentPlain, stored.data(), &size, &error),
      kNotOnChunks);
  EXPECT_STREQ(
      cipher.SealBlock(1, 0, plain.data(), 1000, kSegmentPlain, stored.data(), &size, &error),
      kNotOnChunks);
  EXPECT_STREQ(
      cipher.SealBlock(1, 131072, plain.data(), 65536, kSegmentPlain, stored.data(), &size, &error),
      kNotOnChunks);
  uint64_t payload = set[1].size() - kMagicLength;
  EXPECT_EQ(cipher.OpenBlock(2, 1000, set[1].data() + kMagicLength + 1000, 1000, payload,
                             plain.data(), &size, &error),
            ChunkCheck::Failed);
  EXPECT_EQ(error.message, kNotOnChunks);
  // On the chunks, the same cipher opens segment 2 in blocks of one chunk.
  uint32_t total = 0;
  for (uint64_t at = 0; at < payload; at += kStoredChunkSize) {
    uint32_t part = static_cast<uint32_t>(std::min<uint64_t>(kStoredChunkSize, payload - at));
    ASSERT_EQ(cipher.OpenBlock(2, at, set[1].data() + kMagicLength + at, part, payload,
                               plain.data() + total, &size, &error),
              ChunkCheck::Authentic);
    total += size;
  }
  EXPECT_EQ(total, kSegmentPlain);
  const Bytes source = Source(kSourceSize);
  EXPECT_EQ(Bytes(plain.begin(), plain.begin() + total),
            Bytes(source.begin() + kSegmentPlain, source.begin() + 2 * kSegmentPlain));
}

// A copy of the cipher for another thread seals the same bytes; a moved cipher still works.
TEST(SealedSetTest, DuplicateSealsAsTheOriginal) {
  Segments set = SealSet(kString, Source(1000), 1000);
  SealedHead head;
  ASSERT_EQ(DecodeSealedHead(set[0].data(), set[0].size(), &head), nullptr);
  SealedCipher original, copy;
  platform::OsError error;
  ASSERT_EQ(SealedCipher::ForSet(kString, head, &original, &error), nullptr);
  ASSERT_EQ(original.Duplicate(&copy, &error), nullptr);
  SealedCipher moved = std::move(original);
  Bytes plain = Source(1000), a(1016), b(1016);
  ASSERT_EQ(moved.SealChunk(1, 0, true, plain.data(), 1000, a.data(), &error), nullptr);
  ASSERT_EQ(copy.SealChunk(1, 0, true, plain.data(), 1000, b.data(), &error), nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, Bytes(set[0].begin() + kSealedHeadLength, set[0].end()));
}

}  // namespace
