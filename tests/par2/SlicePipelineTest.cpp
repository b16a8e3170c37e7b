// The stage between the feed and the work: digests and the combine of slices that span several
// chunks, fed in odd blocks, whoever runs the rounds, against digests and sums computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "par2/Galois.h"
#include "par2/SlicePipeline.h"
#include "par2/SliceSize.h"
#include "tests/par2/TaskPool.h"
#include "tests/support/TempFolder.h"

namespace par2 {
namespace {

constexpr uint64_t kSlice = 200000;
// A file of two slices, one of a byte, one of less than a slice, an empty one, one of 64 KiB,
// one of exactly a slice (whose slice digest is its own): with a stage of 1 MiB the chunks are
// 64 KiB, so slices span chunks.
const std::vector<uint64_t> kSizes = {300000, 1, 140000, 0, 65536, kSlice};
// The set's order of the files (their IDs' order), for the slices' constants.
const std::vector<size_t> kSetOrder = {2, 5, 0, 4, 1, 3};

struct Mode {
  const char* name;
  SlicePipeline::Rounds rounds;
  size_t threads;
  uint64_t begin, end;  // the combine's range of each slice
};

std::ostream& operator<<(std::ostream& out, const Mode& mode) {
  return out << mode.name;
}

class SlicePipelineTest : public ::testing::TestWithParam<Mode> {};

TEST_P(SlicePipelineTest, DigestsAndCombinesEverySliceAsTheyAre) {
  const Mode& mode = GetParam();
  std::vector<std::vector<uint8_t>> files;
  for (size_t f = 0; f < kSizes.size(); ++f) {
    files.push_back(PatternBytes(kSizes[f], static_cast<uint32_t>(f + 3)));
  }
  std::vector<uint32_t> firstSlice(kSizes.size());
  uint32_t next = 0;
  for (size_t f : kSetOrder) {
    firstSlice[f] = next;
    next += static_cast<uint32_t>(SliceCount(kSizes[f], kSlice));
  }
  const std::vector<uint32_t> exponents = {0, 1, 500};
  const Kernel& kernel = BestKernel();
  const size_t range = static_cast<size_t>(mode.end - mode.begin);
  std::vector<Buffer> outputs;
  std::vector<uint8_t*> pointers;
  for (size_t j = 0; j < exponents.size(); ++j) {
    outputs.emplace_back(SplitBytes(range));
    pointers.push_back(outputs.back().data());
  }

  TaskPool pool(mode.threads);
  SlicePipeline pipeline(kernel, mode.threads > 1 ? pool.executor() : Executor{}, kSlice, kSizes,
                         1 << 20, mode.rounds);
  pipeline.SetHashing(true);
  pipeline.SetCombine(mode.begin, mode.end, pointers, firstSlice, exponents);
  std::string error;
  for (size_t f = 0; f < files.size(); ++f) {
    for (size_t at = 0; at < files[f].size(); at += 7001) {
      const size_t step = std::min<size_t>(7001, files[f].size() - at);
      ASSERT_TRUE(pipeline.Add(f, at, files[f].data() + at, step, &error)) << error;
    }
  }
  ASSERT_TRUE(pipeline.Drain(&error)) << error;

  std::vector<std::vector<uint8_t>> sums(exponents.size(), std::vector<uint8_t>(range));
  for (size_t f = 0; f < files.size(); ++f) {
    const FileHashes& hashes = pipeline.Hashes(f);
    EXPECT_EQ(hashes.hash, Md5Of(files[f].data(), files[f].size())) << f;
    EXPECT_EQ(hashes.head, Md5Of(files[f].data(), std::min<size_t>(files[f].size(), 16384))) << f;
    ASSERT_EQ(hashes.slices.size(), SliceCount(kSizes[f], kSlice));
    for (uint32_t j = 0; j < hashes.slices.size(); ++j) {
      std::vector<uint8_t> slice(kSlice, 0);  // the last one filled up with zeros
      const size_t length = std::min<size_t>(kSlice, files[f].size() - j * kSlice);
      std::memcpy(slice.data(), files[f].data() + j * kSlice, length);
      EXPECT_EQ(hashes.slices[j].md5, Md5Of(slice.data(), slice.size())) << f << " " << j;
      EXPECT_EQ(hashes.slices[j].crc, Crc32(0, slice.data(), slice.size())) << f << " " << j;
      for (size_t e = 0; e < exponents.size(); ++e) {
        const Gf factor = RecoveryFactor(firstSlice[f] + j, exponents[e]);
        for (size_t w = 0; w < range; w += 2) {
          const Gf word = static_cast<Gf>(slice[mode.begin + w] | slice[mode.begin + w + 1] << 8);
          const Gf product = GfMultiply(factor, word);
          sums[e][w] ^= static_cast<uint8_t>(product);
          sums[e][w + 1] ^= static_cast<uint8_t>(product >> 8);
        }
      }
    }
  }
  for (size_t e = 0; e < exponents.size(); ++e) {
    std::vector<uint8_t> made(range);
    FromSplit(kernel, outputs[e].data(), range, made.data());
    EXPECT_TRUE(made == sums[e]) << "exponent " << exponents[e];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SlicePipelineTest,
    ::testing::Values(Mode{"OwnThread", SlicePipeline::Rounds::OwnThread, 1, 0, kSlice},
                      Mode{"OwnThreadOnAPool", SlicePipeline::Rounds::OwnThread, 4, 0, kSlice},
                      // As when no thread can be started.
                      Mode{"CallersThread", SlicePipeline::Rounds::CallersThread, 1, 0, kSlice},
                      Mode{"CallersThreadOnAPool", SlicePipeline::Rounds::CallersThread, 3, 0,
                           kSlice},
                      // A range of the slices, as in one of several passes.
                      Mode{"MiddleRange", SlicePipeline::Rounds::OwnThread, 4, 65536, 131200}),
    [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace par2
