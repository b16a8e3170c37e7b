// AES-256-GCM against the published vectors: the GCM specification's AES-256 test cases and
// Project Wycheproof's 256-bit cases with 96-bit nonces, valid and forged. The same file runs
// natively and under Wine in the Win32 tests, so libgcrypt as built for each system meets them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/AesGcm.h"
#include "tests/support/Hex.h"

using platform::AesGcm;
using platform::GcmOpened;
using platform::kAesGcmTagSize;

namespace {

struct GcmCase {
  const char* name;
  const char* key;
  const char* nonce;
  const char* associated;
  const char* plain;
  const char* sealed;
  const char* tag;
};

void PrintTo(const GcmCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr char kKey15[] = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
constexpr char kPlain15[] =
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6"
    "b525b16aedf5aa0de657ba637b391aafd255";
constexpr char kPlain16[] =
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6"
    "b525b16aedf5aa0de657ba637b39";
constexpr char kAssociated16[] = "feedfacedeadbeeffeedfacedeadbeefabaddad2";

// McGrew and Viega, "The Galois/Counter Mode of Operation (GCM)", test cases 13 to 18. Cases 17
// and 18 have nonces of 8 and 60 bytes.
const GcmCase kSpecificationCases[] = {
    {"Case13", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"Case14", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "00000000000000000000000000000000",
     "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
    {"Case15", kKey15, "cafebabefacedbaddecaf888", "", kPlain15,
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056"
     "828838c5f61e6393ba7a0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
    {"Case16", kKey15, "cafebabefacedbaddecaf888", kAssociated16, kPlain16,
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056"
     "828838c5f61e6393ba7a0abcc9f662",
     "76fc6ece0f4e1768cddf8853bb2d551b"},
    {"Case17", kKey15, "cafebabefacedbad", kAssociated16, kPlain16,
     "c3762df1ca787d32ae47c13bf19844cbaf1ae14d0b976afac52ff7d79bba9de0feb582d33934a4f0954cc2363b"
     "c73f7862ac430e64abe499f47c9b1f",
     "3a337dbf46a792c45e454913fe2ea8f2"},
    {"Case18", kKey15,
     "9313225df88406e555909c5aff5269aa6a7a9538534f7da1e4c303d2a318a728c3c0c95156809539fcf0e2429a"
     "6b525416aedbf5a0de6a57a637b39b",
     kAssociated16, kPlain16,
     "5a8def2f0c9e53f1f75d7853659e2a20eeb2b22aafde6419a058ab4f6f746bf40fc0c3b780f244452da3ebf1c5"
     "d82cdea2418997200ef82e44ae7e3f",
     "a44a8266ee1c8eb0c8b5d4cf5ae9f19a"},
};

// The outcome of sealing `plain` and opening `sealed` with `tag` under one key and nonce.
struct Outcome {
  bool sealedOk = false;
  std::string sealed, tag;  // hex of what Seal gave
  GcmOpened opened = GcmOpened::Failed;
  std::string plain;  // hex of what Open left in its buffer
};

Outcome SealAndOpen(const std::vector<uint8_t>& key, const std::vector<uint8_t>& nonce,
                    const std::vector<uint8_t>& associated, const std::vector<uint8_t>& plain,
                    const std::vector<uint8_t>& sealed, const std::vector<uint8_t>& tag) {
  Outcome outcome;
  AesGcm gcm;
  platform::OsError error;
  EXPECT_TRUE(gcm.SetKey(key.data(), &error)) << error.message;
  std::vector<uint8_t> out(plain.size());
  uint8_t madeTag[kAesGcmTagSize];
  outcome.sealedOk = gcm.Seal(nonce.data(), nonce.size(), associated.data(), associated.size(),
                              plain.data(), plain.size(), out.data(), madeTag, &error);
  outcome.sealed = HexOf(out);
  outcome.tag = HexOf(madeTag, sizeof madeTag);
  std::vector<uint8_t> opened(sealed.size(), 0xAA);
  if (tag.size() == kAesGcmTagSize) {
    outcome.opened = gcm.Open(nonce.data(), nonce.size(), associated.data(), associated.size(),
                              sealed.data(), sealed.size(), opened.data(), tag.data(), &error);
  } else {
    outcome.opened = GcmOpened::NotAuthentic;  // no 16-byte tag can match
  }
  outcome.plain = HexOf(opened);
  return outcome;
}

class GcmSpecification : public testing::TestWithParam<GcmCase> {};

TEST_P(GcmSpecification, SealsAndOpensAsPublished) {
  const GcmCase& c = GetParam();
  Outcome outcome = SealAndOpen(BytesOfHex(c.key), BytesOfHex(c.nonce), BytesOfHex(c.associated),
                                BytesOfHex(c.plain), BytesOfHex(c.sealed), BytesOfHex(c.tag));
  ASSERT_TRUE(outcome.sealedOk);
  EXPECT_EQ(outcome.sealed, c.sealed);
  EXPECT_EQ(outcome.tag, c.tag);
  EXPECT_EQ(outcome.opened, GcmOpened::Authentic);
  EXPECT_EQ(outcome.plain, c.plain);
}

// A tag with one bit changed is refused, and the deciphered bytes are not left behind.
TEST_P(GcmSpecification, RefusesAChangedTagAndWipesWhatItDeciphered) {
  const GcmCase& c = GetParam();
  std::vector<uint8_t> tag = BytesOfHex(c.tag);
  tag[kAesGcmTagSize - 1] ^= 0x01;
  Outcome outcome = SealAndOpen(BytesOfHex(c.key), BytesOfHex(c.nonce), BytesOfHex(c.associated),
                                BytesOfHex(c.plain), BytesOfHex(c.sealed), tag);
  EXPECT_EQ(outcome.opened, GcmOpened::NotAuthentic);
  EXPECT_EQ(outcome.plain, std::string(outcome.plain.size(), '0'));
}

INSTANTIATE_TEST_SUITE_P(AesGcm256, GcmSpecification, testing::ValuesIn(kSpecificationCases),
                         [](const testing::TestParamInfo<GcmCase>& info) {
                           return std::string(info.param.name);
                         });

// Every case of the Wycheproof file: a valid one seals to its bytes and tag and opens; an
// invalid one (a changed tag, special cases) never opens.
TEST(AesGcmTest, MeetsWycheproofsCases) {
  std::ifstream file(VLIP_TEST_DATA "/wycheproof-aes256-gcm96.txt");
  ASSERT_TRUE(file) << "cannot read " VLIP_TEST_DATA "/wycheproof-aes256-gcm96.txt";
  std::string line;
  int valid = 0, invalid = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string id, result, key, nonce, associated, message, sealed, tag;
    fields >> id >> result >> key >> nonce >> associated >> message >> sealed >> tag;
    Outcome outcome = SealAndOpen(BytesOfHex(key), BytesOfHex(nonce), BytesOfHex(associated),
                                  BytesOfHex(message), BytesOfHex(sealed), BytesOfHex(tag));
    if (result == "valid") {
      ++valid;
      EXPECT_TRUE(outcome.sealedOk) << "case " << id;
      EXPECT_EQ(outcome.sealed, HexOf(BytesOfHex(sealed))) << "case " << id;
      EXPECT_EQ(outcome.tag, tag) << "case " << id;
      EXPECT_EQ(outcome.opened, GcmOpened::Authentic) << "case " << id;
      EXPECT_EQ(outcome.plain, HexOf(BytesOfHex(message))) << "case " << id;
    } else {
      ++invalid;
      EXPECT_NE(outcome.opened, GcmOpened::Authentic) << "case " << id;
    }
  }
  EXPECT_EQ(valid, 39);
  EXPECT_EQ(invalid, 27);
}

// Sealing and opening in place give the same bytes as apart.
TEST(AesGcmTest, SealsAndOpensInPlace) {
  const GcmCase& c = kSpecificationCases[3];
  AesGcm gcm;
  ASSERT_TRUE(gcm.SetKey(BytesOfHex(c.key).data()));
  std::vector<uint8_t> nonce = BytesOfHex(c.nonce), associated = BytesOfHex(c.associated);
  std::vector<uint8_t> bytes = BytesOfHex(c.plain);
  uint8_t tag[kAesGcmTagSize];
  ASSERT_TRUE(gcm.Seal(nonce.data(), nonce.size(), associated.data(), associated.size(),
                       bytes.data(), bytes.size(), bytes.data(), tag));
  EXPECT_EQ(HexOf(bytes), c.sealed);
  EXPECT_EQ(HexOf(tag, sizeof tag), c.tag);
  EXPECT_EQ(gcm.Open(nonce.data(), nonce.size(), associated.data(), associated.size(), bytes.data(),
                     bytes.size(), bytes.data(), tag),
            GcmOpened::Authentic);
  EXPECT_EQ(HexOf(bytes), c.plain);
}

// Without a key, or with a nonce of no bytes (which would give away the authentication key),
// nothing is sealed or opened, and the failure says why.
TEST(AesGcmTest, RefusesToWorkWithoutAKeyOrANonce) {
  uint8_t bytes[16] = {}, tag[kAesGcmTagSize] = {}, nonce[12] = {}, key[32] = {};
  platform::OsError error;
  AesGcm unkeyed;
  EXPECT_FALSE(unkeyed.Seal(nonce, sizeof nonce, nullptr, 0, bytes, 16, bytes, tag, &error));
  EXPECT_EQ(error.kind, platform::ErrorKind::Other);
  EXPECT_FALSE(error.message.empty());
  EXPECT_EQ(unkeyed.Open(nonce, sizeof nonce, nullptr, 0, bytes, 16, bytes, tag),
            GcmOpened::Failed);

  AesGcm gcm;
  ASSERT_TRUE(gcm.SetKey(key));
  error = platform::OsError();
  EXPECT_FALSE(gcm.Seal(nonce, 0, nullptr, 0, bytes, 16, bytes, tag, &error));
  EXPECT_NE(error.message.find("gcry_cipher_setiv"), std::string::npos) << error.message;
  EXPECT_EQ(gcm.Open(nonce, 0, nullptr, 0, bytes, 16, bytes, tag), GcmOpened::Failed);
}

}  // namespace
