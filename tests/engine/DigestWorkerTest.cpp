// The digest computed beside the copy gives the same digest as the system's hash fed directly,
// whatever the pieces: smaller than a slot, larger than all slots together, and the buffer
// reused at once after each Add.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ChecksumFile.h"
#include "engine/DigestWorker.h"

namespace {

TEST(DigestWorkerTest, GivesTheDigestOfEverythingAddedInOrder) {
  // The first 500 bytes are hashed by the caller, the rest on the worker's thread.
  DigestWorker worker(1000, 3, 500);
  // One million "a" in pieces of 1, 999, 7,000 and the rest (a piece larger than the three
  // slots together), each time from a buffer that is overwritten right after the Add.
  std::vector<char> buffer(1000000, 'a');
  size_t pieces[] = {1, 999, 7000, 1000000 - 8000};
  for (size_t piece : pieces) {
    worker.Add(buffer.data(), piece);
    std::fill(buffer.begin(), buffer.begin() + piece, 'x');
    std::fill(buffer.begin(), buffer.begin() + piece, 'a');
  }
  platform::Sha256Digest digest;
  ASSERT_TRUE(worker.Finish(&digest));
  EXPECT_EQ(DigestText(digest), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");

  // Finish starts the next digest: a split's segments, one after another.
  worker.Add("abc", 3);
  ASSERT_TRUE(worker.Finish(&digest));
  EXPECT_EQ(DigestText(digest), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  ASSERT_TRUE(worker.Finish(&digest));
  EXPECT_EQ(DigestText(digest), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// A join that reads a segment again goes back to the mark set at the segment's start.
TEST(DigestWorkerTest, RewindGoesBackToTheMark) {
  DigestWorker worker(2, 4, 0);
  worker.Add("a", 1);
  ASSERT_TRUE(worker.Mark());
  worker.Add("xyz-read-that-failed", 20);
  ASSERT_TRUE(worker.Rewind());
  worker.Add("bc", 2);
  platform::Sha256Digest digest;
  ASSERT_TRUE(worker.Finish(&digest));
  EXPECT_EQ(DigestText(digest), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Finish is a mark of its own: the next digest starts empty.
  worker.Add("junk", 4);
  ASSERT_TRUE(worker.Rewind());
  ASSERT_TRUE(worker.Finish(&digest));
  EXPECT_EQ(DigestText(digest), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
