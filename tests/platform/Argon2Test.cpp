// Argon2id against RFC 9106's test vector (section 5.3). The same file runs natively and under
// Wine in the Win32 tests; its four lanes run on threads wherever the machine has two cores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Argon2.h"
#include "tests/support/Hex.h"

namespace {

TEST(Argon2Test, GivesRfc9106sTag) {
  const std::vector<uint8_t> password(32, 0x01), salt(16, 0x02), secret(8, 0x03),
      associated(12, 0x04);
  platform::Argon2Input input;
  input.password = password.data();
  input.passwordSize = password.size();
  input.salt = salt.data();
  input.saltSize = salt.size();
  input.secret = secret.data();
  input.secretSize = secret.size();
  input.associated = associated.data();
  input.associatedSize = associated.size();
  platform::Argon2Cost cost;
  cost.memoryKiB = 32;
  cost.passes = 3;
  cost.lanes = 4;
  uint8_t tag[32];
  platform::OsError error;
  ASSERT_TRUE(platform::DeriveArgon2id(input, cost, tag, sizeof tag, &error)) << error.message;
  EXPECT_EQ(HexOf(tag, sizeof tag),
            "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659");
}

// A cost that Argon2 does not define (no lanes, less than 8 KiB a lane) is refused with
// libgcrypt's reason, and the key buffer holds nothing of a key.
TEST(Argon2Test, RefusesACostOutsideTheAlgorithm) {
  const char password[] = "secret", salt[] = "0123456789abcdef";
  platform::Argon2Input input;
  input.password = password;
  input.passwordSize = 6;
  input.salt = salt;
  input.saltSize = 16;
  for (platform::Argon2Cost cost : {platform::Argon2Cost{64, 1, 0}, platform::Argon2Cost{0, 1, 1},
                                    platform::Argon2Cost{64, 0, 1}}) {
    uint8_t key[32];
    std::fill(std::begin(key), std::end(key), 0xAA);
    platform::OsError error;
    EXPECT_FALSE(platform::DeriveArgon2id(input, cost, key, sizeof key, &error))
        << cost.memoryKiB << "/" << cost.passes << "/" << cost.lanes;
    EXPECT_NE(error.message.find("gcry_kdf"), std::string::npos) << error.message;
    EXPECT_EQ(HexOf(key, sizeof key), std::string(64, '0'));
  }
}

}  // namespace
