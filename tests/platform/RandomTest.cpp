// The system's random source fills the whole buffer, with different bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Random.h"

namespace {

TEST(RandomTest, FillsEveryByteAnew) {
  // By chance, two draws of 64 bytes agree at 16 places or more with a probability near 10^-24,
  // and a draw ends in 8 zero bytes with one of 2^-64: either is a source that repeats itself or
  // fills only part of the buffer.
  std::vector<uint8_t> first(64, 0), second(64, 0);
  platform::OsError error;
  ASSERT_TRUE(platform::RandomBytes(first.data(), first.size(), &error)) << error.message;
  ASSERT_TRUE(platform::RandomBytes(second.data(), second.size(), &error)) << error.message;
  size_t same = 0;
  for (size_t i = 0; i < first.size(); ++i) same += first[i] == second[i];
  EXPECT_LT(same, 16u);
  auto zero = [](uint8_t byte) { return byte == 0; };
  EXPECT_FALSE(std::all_of(first.end() - 8, first.end(), zero));
  EXPECT_FALSE(std::all_of(second.end() - 8, second.end(), zero));
}

}  // namespace
