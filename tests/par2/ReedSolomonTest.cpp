// Reed-Solomon over whole slices: encoding against word-by-word sums, and repair of random
// losses from random choices of recovery slices, on one thread and on several.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "par2/Buffer.h"
#include "par2/Combine.h"
#include "par2/Kernel.h"
#include "par2/ReedSolomon.h"
#include "tests/par2/TaskPool.h"

namespace par2 {
namespace {

using Slices = std::vector<std::vector<uint8_t>>;

Slices RandomSlices(size_t count, size_t bytes, std::mt19937& random) {
  Slices slices(count, std::vector<uint8_t>(bytes));
  for (auto& slice : slices) {
    for (uint8_t& byte : slice) byte = static_cast<uint8_t>(random());
  }
  return slices;
}

// sum over k of factors[j * inputs + k] * inputs[k] for each j, through a CombineStep on the
// split layout.
Slices Combine(const Slices& inputs, const std::vector<Gf>& factors, size_t outputs,
               const Executor& executor, const Slices* start = nullptr) {
  const Kernel& kernel = BestKernel();
  const size_t bytes = inputs.empty() ? start->front().size() : inputs.front().size();
  std::vector<Buffer> in;
  std::vector<CombineInput> combineInputs;
  for (const auto& slice : inputs) {
    in.emplace_back(SplitBytes(bytes));
    ToSplit(kernel, slice.data(), bytes, in.back().data());
    combineInputs.push_back({in.back().data(), 0, SplitBytes(bytes)});
  }
  std::vector<Buffer> out;
  std::vector<uint8_t*> pointers;
  for (size_t j = 0; j < outputs; ++j) {
    out.emplace_back(SplitBytes(bytes));
    if (start) ToSplit(kernel, (*start)[j].data(), bytes, out.back().data());
    pointers.push_back(out.back().data());
  }
  CombineStep(kernel, combineInputs, pointers, factors, SplitBytes(bytes), executor.threads)
      .Run(executor);
  Slices result(outputs, std::vector<uint8_t>(bytes));
  for (size_t j = 0; j < outputs; ++j) FromSplit(kernel, out[j].data(), bytes, result[j].data());
  return result;
}

std::vector<uint32_t> Indices(size_t count) {
  std::vector<uint32_t> indices(count);
  std::iota(indices.begin(), indices.end(), 0);
  return indices;
}

TEST(ReedSolomonTest, EncodingIsTheSumOfEachSliceTimesItsConstantToTheExponent) {
  std::mt19937 random(11);
  Slices inputs = RandomSlices(5, 6, random);
  const std::vector<uint32_t> exponents{0, 1, 7, 65534};
  Slices recovery = Combine(inputs, EncodingFactors(Indices(5), exponents), exponents.size(), {});
  for (size_t j = 0; j < exponents.size(); ++j) {
    for (size_t w = 0; w < 3; ++w) {
      Gf sum = 0;
      for (uint32_t i = 0; i < 5; ++i) {
        Gf word = static_cast<Gf>(inputs[i][2 * w] | inputs[i][2 * w + 1] << 8);
        sum ^= GfMultiply(GfPower(InputConstant(i), exponents[j]), word);
      }
      EXPECT_EQ(recovery[j][2 * w] | recovery[j][2 * w + 1] << 8, sum) << j << " " << w;
    }
  }
  // Exponent 0 is the plain XOR of the inputs.
  for (size_t at = 0; at < 6; ++at) {
    uint8_t x = 0;
    for (const auto& slice : inputs) x ^= slice[at];
    EXPECT_EQ(recovery[0][at], x);
  }
}

// Encodes `inputs`, loses `lost` of them at random, repairs from a random choice of the
// recovery slices and checks the rebuilt slices.
void LoseAndRepair(const Slices& inputs, size_t recoveryCount, size_t lost,
                   const Executor& executor, std::mt19937& random) {
  const std::vector<uint32_t> exponents = Indices(recoveryCount);
  Slices recovery =
      Combine(inputs, EncodingFactors(Indices(inputs.size()), exponents), recoveryCount, executor);

  std::vector<uint32_t> order = Indices(inputs.size());
  std::shuffle(order.begin(), order.end(), random);
  std::vector<uint32_t> missing(order.begin(), order.begin() + lost);
  std::sort(missing.begin(), missing.end());
  std::vector<uint32_t> present(order.begin() + lost, order.end());
  std::vector<uint32_t> available = exponents;
  std::shuffle(available.begin(), available.end(), random);

  RepairMatrix matrix;
  ASSERT_TRUE(SolveMissing(missing, available, executor, &matrix));
  ASSERT_EQ(matrix.exponents.size(), lost);
  // Left sides: each chosen recovery slice plus the present slices times their factors.
  Slices start;
  for (uint32_t e : matrix.exponents) start.push_back(recovery[e]);
  Slices presentSlices;
  for (uint32_t i : present) presentSlices.push_back(inputs[i]);
  Slices left =
      Combine(presentSlices, EncodingFactors(present, matrix.exponents), lost, executor, &start);
  Slices rebuilt = Combine(left, matrix.factors, lost, executor);
  for (size_t d = 0; d < lost; ++d) {
    ASSERT_EQ(rebuilt[d], inputs[missing[d]]) << "missing slice " << missing[d];
  }
}

TEST(ReedSolomonTest, RandomLossesUpToTheRecoveryCountAreRepaired) {
  std::mt19937 random(12);
  TaskPool pool(4);
  struct Case {
    size_t inputs, bytes, recovery, lost;
  };
  for (const Case& c : {Case{1, 4, 1, 1}, Case{10, 130, 3, 3}, Case{40, 1000, 12, 7},
                        Case{200, 256, 40, 40}, Case{3, 20000, 3, 2}}) {
    SCOPED_TRACE(testing::Message() << c.inputs << " slices of " << c.bytes << ", " << c.recovery
                                    << " recovery, " << c.lost << " lost");
    Slices inputs = RandomSlices(c.inputs, c.bytes, random);
    LoseAndRepair(inputs, c.recovery, c.lost, {}, random);
    LoseAndRepair(inputs, c.recovery, c.lost, pool.executor(), random);
  }
}

// The slice index whose constant is 2^n.
uint32_t IndexOfExponent(uint32_t n) {
  for (uint32_t i = 0; i < kMaxInputSlices; ++i) {
    if (InputConstant(i) == GfExp(n)) return i;
  }
  return kMaxInputSlices;
}

TEST(ReedSolomonTest, ADependentChoiceIsRefusedAndAnotherRecoverySliceMendsIt) {
  // 2^1 and 2^772 differ by 2^771, whose order is 85: with exponents 0 and 85 both rows of the
  // matrix are equal up to a factor.
  const std::vector<uint32_t> missing{IndexOfExponent(1), IndexOfExponent(772)};
  ASSERT_EQ(missing[0], 0u);
  ASSERT_LT(missing[1], kMaxInputSlices);
  RepairMatrix matrix;
  EXPECT_FALSE(SolveMissing(missing, {0, 85}, {}, &matrix));
  EXPECT_FALSE(SolveMissing(missing, {0}, {}, &matrix));  // too few
  ASSERT_TRUE(SolveMissing(missing, {0, 85, 2}, {}, &matrix));
  EXPECT_EQ(matrix.exponents, (std::vector<uint32_t>{0, 2}));
  EXPECT_TRUE(SolveMissing({}, {}, {}, &matrix));
}

}  // namespace
}  // namespace par2
