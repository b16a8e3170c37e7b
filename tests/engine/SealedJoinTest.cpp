// Sealed sets as files, through the engine's split and join: what a sealed split writes (its
// magic in every segment, its record, a checksum file of the stored segments only), the check of
// the string within the key's derivation and one chunk, and the tamper table, every case of
// which the join refuses, naming the segment, with nothing left behind.
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ChecksumFile.h"
#include "engine/SealedCipher.h"
#include "engine/SealedFormat.h"
#include "engine/SealedSegmentCipher.h"
#include "platform/Faults.h"
#include "platform/Sha256.h"
#include "tests/engine/EngineTest.h"
#include "tests/support/SealedSets.h"

namespace {

class SealedJoinTest : public EngineTest {
 protected:
  // Splits data.bin (kTamperSourceSize bytes) into `out` with `string`.
  void SplitSealed(const std::string& out, const std::string& string = kTamperString) {
    PrepareSplit("data.bin", source, true, kTamperSegmentKilobytes * 1024, out);
    JobFailure failure;
    options.cipher = NewSealedSetCipher(string, &failure);
    ASSERT_NE(options.cipher, nullptr) << FailureText(failure);
    const JobResult split = Run();
    ASSERT_EQ(split.outcome, JobOutcome::Finished) << FailureText(split.failure);
  }
  // Joins the set in `set` with `string` into "restored", as a front end does: the cipher is made
  // from the first segment once the string is checked, then the job runs. The failure, if any.
  JobFailure JoinSealed(const std::string& set, const std::string& string) {
    mkdir(Path("restored").c_str(), 0755);
    PrepareJoin(set + "/data0001.vlp", "restored", kSealedMagic);
    JobFailure failure;
    options.cipher = OpenSealedSetCipher(string, ProgramPath(set + "/data0001.vlp"), &failure);
    if (!options.cipher) return failure;
    const JobResult join = Run();
    EXPECT_FALSE(join.unverified);  // the authentication is the check
    return join.failure;
  }

  const std::vector<uint8_t> source = PatternBytes(kTamperSourceSize, 9);
};

TEST_F(SealedJoinTest, SplitWritesTheSealedVariantAndItsChecksumFileOfStoredSegments) {
  SplitSealed("set");
  std::vector<std::string> expected;
  for (uint32_t number = 1; number <= kTamperSegments; ++number)
    expected.push_back(TamperSegmentName(number));
  expected.insert(expected.begin(), "data.sha256");
  ASSERT_EQ(ListFiles("set"), expected);

  std::string checksums;
  for (uint32_t number = 1; number <= kTamperSegments; ++number) {
    const std::vector<uint8_t> bytes = ReadBytes("set/" + TamperSegmentName(number));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + kMagicLength), kSealedMagic) << number;
    const uint32_t plain = number < kTamperSegments ? 131072 : 65536 + 2320;
    const size_t head = number == 1 ? kSealedHeadLength : kMagicLength;
    EXPECT_EQ(bytes.size(), head + StoredPayloadSize(plain)) << number;
    // No run of the source's bytes is stored as it is.
    const size_t from = (number - 1) * size_t{131072};
    EXPECT_EQ(
        std::search(bytes.begin(), bytes.end(), source.begin() + from, source.begin() + from + 32),
        bytes.end())
        << number;
    platform::Sha256 hash;
    platform::Sha256Digest digest;
    ASSERT_TRUE(hash.Update(bytes.data(), bytes.size()) && hash.Final(&digest));
    checksums += DigestText(digest) + "  " + TamperSegmentName(number) + "\n";
  }
  // The segment lines only: a digest of the source would let anyone confirm a guess.
  const std::vector<uint8_t> file = ReadBytes("set/data.sha256");
  EXPECT_EQ(std::string(file.begin(), file.end()), checksums);

  ASSERT_EQ(FailureText(JoinSealed("set", kTamperString)), "");
  EXPECT_EQ(ReadBytes("restored/data.bin"), source);
}

// The string is checked on the first segment's head and first chunk alone, whatever the set
// holds after them: a set of 10 GiB takes no longer to refuse a wrong string than one of 1 MiB.
TEST_F(SealedJoinTest, TheStringIsCheckedWithinTheKeyAndOneChunk) {
  SplitSealed("set");
  platform::Faults().readBudget = kSealedHeadLength + kStoredChunkSize;
  JobFailure failure;
  EXPECT_NE(OpenSealedSetCipher(kTamperString, ProgramPath("set/data0001.vlp"), &failure), nullptr)
      << FailureText(failure);
  platform::Faults().readBudget = kSealedHeadLength + kStoredChunkSize;
  EXPECT_EQ(OpenSealedSetCipher("another string", ProgramPath("set/data0001.vlp"), &failure),
            nullptr);
  EXPECT_EQ(failure.what, kWrongEncryptionString);
}

class SealedFileTamperTest : public SealedJoinTest,
                             public ::testing::WithParamInterface<Tampering> {};

TEST_P(SealedFileTamperTest, IsRefusedNamingTheSegmentWithNothingLeft) {
  const Tampering& tampering = GetParam();
  SplitSealed("set");
  if (tampering.otherSet) SplitSealed("other");
  tampering.change(Path("set"), Path("other"));
  const std::vector<std::vector<uint8_t>> changed = Snapshot("set");

  std::string expected = tampering.what;
  if (tampering.segment != 0)
    expected += ": " + ProgramPath("set/" + TamperSegmentName(tampering.segment));
  EXPECT_EQ(FailureText(JoinSealed("set", tampering.string)), expected);
  EXPECT_TRUE(ListFiles("restored").empty());
  EXPECT_TRUE(TempLeftovers().empty());
  EXPECT_EQ(Snapshot("set"), changed);
}

INSTANTIATE_TEST_SUITE_P(Table, SealedFileTamperTest, ::testing::ValuesIn(Tamperings()),
                         [](const ::testing::TestParamInfo<Tampering>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
