// The segment cipher: key expansion, which payload bytes are combined with which key byte, and
// the cipher as the block copier applies it.
#include <ostream>

#include "engine/Cipher13.h"
#include "engine/CopySegment.h"
#include "tests/engine/EngineTest.h"

namespace {

struct KeyCase {
  const char* name;
  const char* user;
  const char* defaultSetting;
  const char* key;  // the expanded encryptionString
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
  return out << c.name;
}

class KeyExpansionTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyExpansionTest, RepeatsTheStringToAtLeast32Characters) {
  EXPECT_EQ(ExpandEncryptionKey(GetParam().user, GetParam().defaultSetting), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, KeyExpansionTest,
    ::testing::Values(KeyCase{"ThreeCharacters", "abc", "", "abcabcabcabcabcabcabcabcabcabcabc"},
                      KeyCase{"OneCharacter", "z", "", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
                      KeyCase{"EmptyTakesDefault", "", "CopperOwlMeadow",
                              "CopperOwlMeadowCopperOwlMeadowCopperOwlMeadow"},
                      KeyCase{"UserBeatsDefault", "k", "CopperOwlMeadow",
                              "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"},
                      KeyCase{"ThirtyOne", "0123456789012345678901234567890", "",
                              "01234567890123456789012345678900123456789012345678901234567890"},
                      KeyCase{"ThirtyTwoUnchanged", "0123456789abcdef0123456789ABCDEF", "",
                              "0123456789abcdef0123456789ABCDEF"},
                      KeyCase{"FortyUnchanged", "0123456789abcdef0123456789ABCDEFghijklmn", "",
                              "0123456789abcdef0123456789ABCDEFghijklmn"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyExpansionFailureTest, NoStringAndNoDefaultGivesNoKey) {
  EXPECT_EQ(ExpandEncryptionKey("", ""), "");
  EXPECT_EQ(MakeCipher13("", ""), nullptr);
}

class CipherBlockTest : public ::testing::Test {
 protected:
  uint8_t Key(size_t j) const { return static_cast<uint8_t>(key_[j]); }
  void CipherBlock(uint8_t* bytes, uint32_t length, uint32_t offset, uint32_t payloadSize) {
    cipher_.Apply(bytes, length, offset, payloadSize);
  }

 private:
  const std::string key_ = "0123456789abcdef0123456789ABCDEFextra";
  Cipher13 cipher_{key_};
};

TEST_F(CipherBlockTest, LastPayloadByteStaysPlain) {
  uint8_t one[1] = {0x55};
  CipherBlock(one, 1, 0, 1);
  EXPECT_EQ(one[0], 0x55);
  uint8_t two[2] = {0x55, 0x66};
  CipherBlock(two, 2, 0, 2);
  EXPECT_EQ(two[0], 0x55 ^ Key(0));
  EXPECT_EQ(two[1], 0x66);
}

TEST_F(CipherBlockTest, KeyRestartsEvery32BytesAndOnlyThe32FirstCount) {
  std::vector<uint8_t> bytes(70, 0);
  CipherBlock(bytes.data(), 70, 0, 70);
  for (size_t k = 0; k < 69; ++k) ASSERT_EQ(bytes[k], Key(k % 32)) << k;
  EXPECT_EQ(bytes[69], 0);
  EXPECT_EQ(bytes[32], Key(0));
}

TEST_F(CipherBlockTest, BlocksAtAnyOffsetMatchOneWholePass) {
  std::vector<uint8_t> whole = PatternBytes(1000);
  std::vector<uint8_t> pieces = whole;
  CipherBlock(whole.data(), 1000, 0, 1000);
  for (uint32_t offset = 0; offset < 1000; offset += 7) {
    uint32_t length = offset + 7 <= 1000 ? 7 : 1000 - offset;
    CipherBlock(pieces.data() + offset, length, offset, 1000);
  }
  EXPECT_EQ(pieces, whole);
}

TEST_F(CipherBlockTest, TwiceGivesThePlainBytesBack) {
  std::vector<uint8_t> bytes = PatternBytes(333);
  CipherBlock(bytes.data(), 333, 0, 333);
  EXPECT_NE(bytes, PatternBytes(333));
  CipherBlock(bytes.data(), 333, 0, 333);
  EXPECT_EQ(bytes, PatternBytes(333));
}

// A block at any offset of a payload, against the rule byte by byte: payload byte k is combined
// with key byte k mod 32, except the payload's last byte. The cases put the block's start, its
// end and the payload's end before, on and after key boundaries.
struct BlockCase {
  const char* name;
  uint32_t offset;  // of the block within the payload
  uint32_t length;
  uint32_t payloadSize;
};

std::ostream& operator<<(std::ostream& out, const BlockCase& c) {
  return out << c.name;
}

class CipherBlockRuleTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(CipherBlockRuleTest, EveryByteFollowsTheRule) {
  const BlockCase& c = GetParam();
  const std::string key = "0123456789abcdef0123456789ABCDEF";
  const Cipher13 cipher(key);
  std::vector<uint8_t> bytes = PatternBytes(c.length);
  cipher.Apply(bytes.data(), c.length, c.offset, c.payloadSize);
  std::vector<uint8_t> expected = PatternBytes(c.length);
  for (uint32_t i = 0; i < c.length; ++i) {
    uint64_t k = uint64_t{c.offset} + i;
    if (k + 1 < c.payloadSize) expected[i] ^= key[k % 32];
  }
  EXPECT_EQ(bytes, expected);
  // From the plain bytes into another buffer: the same bytes there, the plain ones untouched.
  std::vector<uint8_t> plain = PatternBytes(c.length);
  std::vector<uint8_t> out(c.length, 0xA5);
  cipher.Apply(plain.data(), out.data(), c.length, c.offset, c.payloadSize);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(plain, PatternBytes(c.length));
}

INSTANTIATE_TEST_SUITE_P(Blocks, CipherBlockRuleTest,
                         ::testing::Values(BlockCase{"ShorterThanTheKey", 0, 31, 1000},
                                           BlockCase{"WholeKeysFromBoundary", 64, 96, 1000},
                                           BlockCase{"StartsInsideTheKeyAndRunsOn", 5, 200, 1000},
                                           BlockCase{"EndsOneAfterABoundary", 31, 34, 1000},
                                           BlockCase{"LastByteInsideAWholeKey", 0, 64, 40},
                                           BlockCase{"LastByteAtAKeyBoundary", 3, 100, 33},
                                           BlockCase{"AfterTheLastByte", 999, 1, 1000},
                                           BlockCase{"TransferBlockOfALargePayload", 4000000,
                                                     100000, 4000050},
                                           BlockCase{"OddBlockAtAnOddOffset", 100003, 97, 921600}),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine enciphers in the transfer buffer, block by block, while it copies a payload behind
// its header: the segment on disk must be the plain header and the payload enciphered as in one
// whole pass.
class CipherInTransferTest : public EngineTest {};

TEST_F(CipherInTransferTest, EnciphersThePayloadBehindThePlainHeader) {
  Cipher13 cipher("0123456789abcdef0123456789ABCDEF");
  std::vector<uint8_t> header(8, 'H');
  std::vector<uint8_t> payload = PatternBytes(250000);
  transferBlockSize = 99991;  // two whole blocks and a part, each starting at another key phase
  WriteBytes("source", payload);
  platform::File from = platform::File::Open(ProgramPath("source"), platform::OpenOptions());
  platform::OpenOptions creating;
  creating.access = platform::Access::Write;
  creating.disposition = platform::Disposition::CreateAlways;
  platform::File to = platform::File::Open(ProgramPath("seg"), creating);
  ASSERT_TRUE(to.Write(header.data(), static_cast<uint32_t>(header.size())));
  ASSERT_TRUE(AllocateTransferBuffer(*run, &cipher));
  run->StartSegments(1, false);
  run->segmentIndex = 1;

  auto payloadSize = static_cast<uint32_t>(payload.size());
  JobFailure failure;
  ASSERT_EQ(CopySegment(host, *run, CopyDirection::Split, payloadSize, {&from, "source", 0},
                        {&to, "seg", header.size()}, &cipher, &failure),
            CopyOutcome::Copied);
  to.Close();

  std::vector<uint8_t> expected = payload;
  cipher.Apply(expected.data(), payloadSize, 0, payloadSize);
  expected.insert(expected.begin(), header.begin(), header.end());
  EXPECT_EQ(ReadBytes("seg"), expected);
}

}  // namespace
