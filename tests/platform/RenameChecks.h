// The rename checks that both file backends' tests run: a file is put in place under a name only
// when the name is free or holds the very file that may be replaced, as a join puts its
// restored file in place.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"

namespace rename_checks {

inline void Write(const std::string& path, const std::string& text) {
  platform::OpenOptions creating;
  creating.access = platform::Access::Write;
  creating.disposition = platform::Disposition::CreateAlways;
  platform::File file = platform::File::Open(path, creating);
  ASSERT_TRUE(file.IsOpen()) << path;
  ASSERT_TRUE(file.Write(text.data(), static_cast<uint32_t>(text.size())));
  ASSERT_TRUE(file.Close());
}

inline std::string Read(const std::string& path) {
  platform::File file = platform::File::Open(path, platform::OpenOptions());
  char buffer[64];
  uint32_t got = 0;
  if (!file.IsOpen() || !file.ReadFully(buffer, sizeof buffer, &got)) return "(unreadable)";
  return std::string(buffer, got);
}

}  // namespace rename_checks

// RenameReplacingOnly in the empty folder `folder` (a program path): a free name takes the file;
// a taken one only when it holds the file whose identity was given, not when another file took
// its place since; a name given up since is free again. What is refused stays as it was.
inline void ExpectRenameReplacesOnlyTheFileGiven(const std::string& folder) {
  using platform::FileIdentity;
  using rename_checks::Read;
  using rename_checks::Write;
  const std::string partial = folder + "\\new.partial";
  const std::string name = folder + "\\name";
  platform::OsError error;

  Write(partial, "restored");
  ASSERT_TRUE(platform::RenameReplacingOnly(partial, name, FileIdentity()));
  EXPECT_EQ(Read(name), "restored");
  EXPECT_FALSE(platform::Exists(partial));

  Write(name, "user's");
  Write(partial, "restored");
  EXPECT_FALSE(platform::RenameReplacingOnly(partial, name, FileIdentity(), &error));
  EXPECT_EQ(error.kind, platform::ErrorKind::AlreadyExists);
  EXPECT_EQ(Read(name), "user's");
  EXPECT_EQ(Read(partial), "restored");

  const FileIdentity seen = platform::IdentityOf(name);
  EXPECT_TRUE(seen.exists);
  EXPECT_EQ(platform::IdentityOf(name), seen);
  EXPECT_FALSE(platform::IdentityOf(folder + "\\missing").exists);
  ASSERT_TRUE(platform::RenameReplacingOnly(partial, name, seen));
  EXPECT_EQ(Read(name), "restored");
  EXPECT_FALSE(platform::Exists(partial));

  // Another file takes the name (made while the first one still lives, so that it cannot get
  // the first one's number).
  const FileIdentity before = platform::IdentityOf(name);
  Write(folder + "\\other", "made meanwhile");
  ASSERT_TRUE(platform::ReplaceFile(folder + "\\other", name));
  Write(partial, "restored again");
  error = platform::OsError();
  EXPECT_FALSE(platform::RenameReplacingOnly(partial, name, before, &error));
  EXPECT_EQ(error.kind, platform::ErrorKind::AlreadyExists);
  EXPECT_EQ(Read(name), "made meanwhile");
  EXPECT_EQ(Read(partial), "restored again");

  ASSERT_TRUE(platform::DeleteFile(name));
  ASSERT_TRUE(platform::RenameReplacingOnly(partial, name, before));
  EXPECT_EQ(Read(name), "restored again");
  EXPECT_FALSE(platform::Exists(partial));
}
