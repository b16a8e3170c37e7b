// The SHA-256 service against the standard test vectors. The same file runs natively and under
// Wine in the Win32 tests, so libgcrypt as built for each system meets the same digests.
#include <gtest/gtest.h>

#include <string>

#include "platform/Sha256.h"

using platform::Sha256;
using platform::Sha256Digest;

namespace {

std::string Hex(const Sha256Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

struct Vector {
  const char* name;
  std::string message;
  size_t repeats;  // the message is fed this many times
  const char* digest;
};

void PrintTo(const Vector& vector, std::ostream* out) {
  *out << vector.name;
}

class Sha256Vectors : public testing::TestWithParam<Vector> {};

TEST_P(Sha256Vectors, GivesTheStandardDigest) {
  const Vector& vector = GetParam();
  Sha256 hash;
  platform::OsError error;
  for (size_t i = 0; i < vector.repeats; ++i)
    ASSERT_TRUE(hash.Update(vector.message.data(), vector.message.size(), &error)) << error.message;
  Sha256Digest digest;
  ASSERT_TRUE(hash.Final(&digest, &error)) << error.message;
  EXPECT_EQ(Hex(digest), vector.digest);
}

INSTANTIATE_TEST_SUITE_P(
    Standard, Sha256Vectors,
    testing::Values(
        Vector{"Empty", "", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        Vector{"Abc", "abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        Vector{"FourHundredFortyEightBits",
               "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
               "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // One million "a", fed in 1,000 pieces of 1,000: the digest is incremental.
        Vector{"MillionA", std::string(1000, 'a'), 1000,
               "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const testing::TestParamInfo<Vector>& info) { return std::string(info.param.name); });

// A digest that has been finished starts afresh: a split hashes one segment after another with
// the same Sha256.
TEST(Sha256Test, FinalStartsANewDigest) {
  Sha256 hash;
  Sha256Digest first, second;
  ASSERT_TRUE(hash.Update("x", 1));
  ASSERT_TRUE(hash.Final(&first));
  ASSERT_TRUE(hash.Update("abc", 3));
  ASSERT_TRUE(hash.Final(&second));
  EXPECT_EQ(Hex(second), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  Sha256 moved = std::move(hash);
  ASSERT_TRUE(moved.Final(&first));
  EXPECT_EQ(Hex(first), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// A copy goes on from where its original stood, and the two go their own ways after.
TEST(Sha256Test, CopyFromContinuesFromTheOriginalsState) {
  Sha256 original, copy;
  ASSERT_TRUE(copy.Update("junk", 4));
  ASSERT_TRUE(original.Update("ab", 2));
  ASSERT_TRUE(copy.CopyFrom(original));
  ASSERT_TRUE(original.Update("zz", 2));
  ASSERT_TRUE(copy.Update("c", 1));
  Sha256Digest digest;
  ASSERT_TRUE(copy.Final(&digest));
  EXPECT_EQ(Hex(digest), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
