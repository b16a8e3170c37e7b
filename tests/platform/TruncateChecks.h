// The truncation checks that both file backends' tests run: the join takes the restored file
// back to where a segment began when a read of that segment fails.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"

// Truncate cuts a longer file and positions it at the cut, and only positions a shorter one.
// `path` names a file that does not exist yet; it holds "abX" afterwards.
inline void ExpectTruncateCutsAndPositionsButNeverLengthens(const std::string& path) {
  platform::OpenOptions creating;
  creating.access = platform::Access::ReadWrite;
  creating.disposition = platform::Disposition::CreateNew;
  platform::File file = platform::File::Open(path, creating);
  ASSERT_TRUE(file.IsOpen());
  ASSERT_TRUE(file.Write("abcdef", 6));
  ASSERT_TRUE(file.Truncate(2));
  ASSERT_TRUE(file.Write("X", 1));
  ASSERT_TRUE(file.Truncate(10));  // longer than the file: only positioned
  uint64_t size = 0;
  ASSERT_TRUE(file.Size(&size));
  EXPECT_EQ(size, 3u);
  ASSERT_TRUE(file.Close());
  EXPECT_FALSE(platform::File().Truncate(0));
}
