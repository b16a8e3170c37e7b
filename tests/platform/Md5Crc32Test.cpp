// MD5 (RFC 1321's test suite) and CRC-32 (its check value) through the platform's services.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Crc32.h"
#include "platform/Md5.h"

namespace {

// Holds the platform's MD5 and CRC-32 to published values, fed whole and in pieces. Hex turns a
// digest into lowercase text, high half of each byte first, so that it can be compared with the
// digests as printed in the RFC.
std::string Hex(const platform::Md5Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

TEST(Md5Test, GivesRfc1321sDigestsWholeAndInPieces) {
  std::string error;
  ASSERT_TRUE(platform::Md5Available(&error)) << error;
  const std::pair<const char*, const char*> vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  platform::Md5 md5;
  for (const auto& vector : vectors) {
    const size_t size = std::strlen(vector.first);
    EXPECT_EQ(Hex(platform::Md5Of(vector.first, size)), vector.second);
    // "abc" is split into 3 / 2 = 1 byte and the other 2; the empty text gives two updates of no
    // bytes.
    md5.Update(vector.first, size / 2);
    md5.Update(vector.first + size / 2, size - size / 2);
    EXPECT_EQ(Hex(md5.Final()), vector.second);  // and Final starts afresh
  }
}

TEST(Crc32Test, GivesTheCheckValueAndGoesOnOverZeros) {
  EXPECT_EQ(platform::Crc32(0, "123456789", 9), 0xCBF43926u);
  // The first argument is the CRC so far, with 0 for a fresh start, so a result can be passed
  // straight back in.
  EXPECT_EQ(platform::Crc32(platform::Crc32(0, "1234", 4), "56789", 5), 0xCBF43926u);
  const std::string zeros(10000, '\0');
  // Crc32Zeros gets only a count, and must end where 10000 real zero bytes would.
  EXPECT_EQ(platform::Crc32Zeros(platform::Crc32(0, "abc", 3), zeros.size()),
            platform::Crc32(platform::Crc32(0, "abc", 3), zeros.data(), zeros.size()));
}

}  // namespace
