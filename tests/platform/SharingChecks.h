// The sharing checks that both file backends' tests run: readers share a file with readers,
// and a writer shares it with nobody.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"

// `path` names an existing file of a few bytes, which the checks leave as it is.
inline void ExpectReadersShareAndWritersExclude(const std::string& path) {
  using platform::Access;
  platform::OpenOptions reading;
  platform::OpenOptions writing;
  writing.access = Access::ReadWrite;
  platform::OpenOptions creating = writing;
  creating.disposition = platform::Disposition::CreateAlways;
  struct {
    const char* held;
    platform::OpenOptions holder;
    const char* asked;
    platform::OpenOptions second;
    bool opens;
  } cases[] = {
      {"reading", reading, "reading", reading, true},
      {"reading", reading, "writing", writing, false},
      {"reading", reading, "creating", creating, false},
      {"writing", writing, "reading", reading, false},
      {"writing", writing, "writing", writing, false},
  };
  uint64_t before = 0;
  {
    platform::File file = platform::File::Open(path, reading);
    ASSERT_TRUE(file.IsOpen() && file.Size(&before));
  }
  for (const auto& each : cases) {
    SCOPED_TRACE(std::string("held for ") + each.held + ", asked for " + each.asked);
    platform::File holder = platform::File::Open(path, each.holder);
    ASSERT_TRUE(holder.IsOpen());
    platform::OsError error;
    platform::File second = platform::File::Open(path, each.second, &error);
    EXPECT_EQ(second.IsOpen(), each.opens);
    if (!each.opens) {
      EXPECT_EQ(error.kind, platform::ErrorKind::InUse) << error.message;
    }
    // A file held elsewhere is never emptied by a create that is refused.
    uint64_t size = 0;
    EXPECT_TRUE(holder.Size(&size));
    EXPECT_EQ(size, before);
  }
  // Once nobody holds it, a writer opens it.
  EXPECT_TRUE(platform::File::Open(path, writing).IsOpen());
}
