// The digest computed beside the copy gives the same digest as the system's hash fed directly,
// whatever the pieces: copied or lent, hashed by the caller or on a worker of the pool, on a
// pool that has threads or on one that the system gives none, and a lent buffer filled again as
// soon as Release lets it. A failure of the system's hash reaches Collect, unless a Rewind drops
// the bytes it concerned.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ChecksumFile.h"
#include "engine/DigestWorker.h"
#include "platform/Faults.h"

namespace {

// The standard digests of "abc" and of no bytes at all.
constexpr char kDigestOfAbc[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr char kDigestOfNothing[] =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

class DigestWorkerTest : public ::testing::TestWithParam<bool> {
 protected:
  // The pool of the case: the process's, or one whose threads the system refuses.
  WorkerPool& pool() {
    if (!GetParam()) return WorkerPool::Shared();
    platform::Faults().threadStarts = 0;
    return noThreads_;
  }
  void TearDown() override { platform::ResetFaults(); }

 private:
  WorkerPool noThreads_{2};
};

TEST_P(DigestWorkerTest, GivesTheDigestOfEverythingAddedInOrder) {
  // The first 500 bytes are hashed by the caller, the rest by the pool.
  DigestWorker worker(500, pool());
  // One million "a": copied pieces of 1 and 999 from a buffer overwritten right after the Add,
  // then lent blocks of 7,000 from a ring of three, each filled again only after Release,
  // with a copied piece of 3 between them (a header between two segments' payloads).
  std::vector<char> buffer(1000, 'a');
  for (size_t piece : {1, 999}) {
    worker.Add(buffer.data(), piece);
    std::fill(buffer.begin(), buffer.begin() + piece, 'x');
    std::fill(buffer.begin(), buffer.begin() + piece, 'a');
  }
  const size_t kBlock = 7000;
  std::vector<char> ring(3 * kBlock, 'x');
  size_t left = 1000000 - 1000 - 3;
  for (size_t n = 0; left > 0; ++n) {
    if (n == 50) worker.Add("aaa", 3);
    char* block = ring.data() + (n % 3) * kBlock;
    worker.Release(block, kBlock);
    // What the entry held a lap ago is overwritten twice: a worker still reading it would hash
    // the wrong bytes (and the thread sanitizer would see the race).
    std::fill(block, block + kBlock, 'x');
    std::fill(block, block + kBlock, 'a');
    size_t size = std::min(left, kBlock);
    worker.Lend(block, size);
    left -= size;
  }
  worker.Finish();

  // Finish starts the next digest without waiting: a split's segments, one after another.
  worker.Add("abc", 3);
  worker.Finish();
  worker.Finish();
  std::vector<platform::Sha256Digest> digests;
  ASSERT_TRUE(worker.Collect(&digests));
  ASSERT_EQ(digests.size(), 3u);
  EXPECT_EQ(DigestText(digests[0]),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_EQ(DigestText(digests[1]), kDigestOfAbc);
  EXPECT_EQ(DigestText(digests[2]), kDigestOfNothing);
}

// A join that reads a segment again goes back to the mark set at the segment's start.
// The marks are queued like the bytes, for the pool (no inline bytes) and on the caller's.
TEST_P(DigestWorkerTest, RewindGoesBackToTheMark) {
  for (size_t inlineBytes : {size_t{0}, size_t{1000}}) {
    DigestWorker worker(inlineBytes, pool());
    worker.Add("a", 1);
    worker.Mark();
    worker.Lend("xyz-read-that-failed", 20);
    ASSERT_TRUE(worker.Rewind());
    worker.Lend("bc", 2);
    worker.Finish();
    // Finish is a mark of its own: the next digest starts empty.
    worker.Add("junk", 4);
    ASSERT_TRUE(worker.Rewind());
    worker.Finish();
    std::vector<platform::Sha256Digest> digests;
    ASSERT_TRUE(worker.Collect(&digests));
    ASSERT_EQ(digests.size(), 2u);
    EXPECT_EQ(DigestText(digests[0]), kDigestOfAbc);
    EXPECT_EQ(DigestText(digests[1]), kDigestOfNothing);
  }
}

// The worker hashes on the caller's thread (all bytes inline) or on the pool (none inline).
class DigestFailureTest : public ::testing::TestWithParam<size_t> {
 protected:
  void TearDown() override { platform::ResetFaults(); }
  // The update that follows the first `bytes` bytes fails, and only that one. Set before the
  // worker starts, which reads the plan on a thread of the pool.
  static void FailUpdateAfter(int64_t bytes) {
    platform::ResetFaults();
    platform::Faults().failHashAfter = bytes;
  }
};

TEST_P(DigestFailureTest, CollectReportsAFailedHash) {
  // Hashing fails in a digest that is finished, and in one still in progress.
  for (bool finished : {true, false}) {
    SCOPED_TRACE(finished ? "finished digest" : "digest in progress");
    FailUpdateAfter(1);
    DigestWorker worker(GetParam());
    worker.Add("a", 1);
    if (!finished) worker.Finish();
    worker.Lend("bc", 2);
    if (finished) worker.Finish();
    worker.Add("later", 5);
    std::vector<platform::Sha256Digest> digests;
    platform::OsError error;
    EXPECT_FALSE(worker.Collect(&digests, &error));
    EXPECT_EQ(error.kind, platform::ErrorKind::Other);
    EXPECT_FALSE(error.message.empty());
  }
}

TEST_P(DigestFailureTest, RewindDropsOnlyTheFailureAfterTheMark) {
  {
    // A failed hash of bytes read again after the mark is dropped with them.
    FailUpdateAfter(1);
    DigestWorker worker(GetParam());
    worker.Add("a", 1);
    worker.Mark();
    worker.Lend("xyz-read-that-failed", 20);
    ASSERT_TRUE(worker.Rewind());
    worker.Lend("bc", 2);
    worker.Finish();
    std::vector<platform::Sha256Digest> digests;
    ASSERT_TRUE(worker.Collect(&digests));
    ASSERT_EQ(digests.size(), 1u);
    EXPECT_EQ(DigestText(digests[0]), kDigestOfAbc);
  }
  // One before the mark stays the digest's.
  FailUpdateAfter(0);
  DigestWorker worker(GetParam());
  worker.Add("a", 1);
  worker.Mark();
  worker.Lend("bc", 2);
  EXPECT_TRUE(worker.Rewind());
  worker.Finish();
  std::vector<platform::Sha256Digest> digests;
  EXPECT_FALSE(worker.Collect(&digests));
}

INSTANTIATE_TEST_SUITE_P(Threads, DigestFailureTest, ::testing::Values(size_t{1000}, size_t{0}),
                         [](const auto& info) {
                           return std::string(info.param ? "OnTheCaller" : "OnTheWorker");
                         });

INSTANTIATE_TEST_SUITE_P(Pool, DigestWorkerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "NoThreads" : "Shared");
                         });

}  // namespace
