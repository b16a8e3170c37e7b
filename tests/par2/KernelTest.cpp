// Every kernel this processor can run against the portable one and against word-by-word
// products: tables, conversions of any length and alignment, and multiply-accumulate of many
// inputs. Built natively and for Windows, where it runs under Wine.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "par2/Kernel.h"

namespace par2 {
namespace {

// The generator is taken by reference, so successive calls continue one sequence. The tests seed
// it with constants, so a failure comes back with the same data.
std::vector<uint8_t> RandomBytes(size_t size, std::mt19937& random) {
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

// out ^= factor * in, word by word on normal layout; an odd last byte is a word's low half.
void ReferenceMultiplyAdd(Gf factor, const uint8_t* in, uint8_t* out, size_t bytes) {
  for (size_t at = 0; at < bytes; at += 2) {
    Gf word = in[at];
    if (at + 1 < bytes) word |= static_cast<Gf>(in[at + 1] << 8);
    Gf product = GfMultiply(factor, word);
    out[at] ^= static_cast<uint8_t>(product);
    // The product of an odd last byte still has 16 bits, but its high half has no place in the
    // output and is dropped.
    if (at + 1 < bytes) out[at + 1] ^= static_cast<uint8_t>(product >> 8);
  }
}

// The parameter points to the kernel under test, so each TEST_P below runs once for every kernel
// in the list given at the end.
class KernelTest : public ::testing::TestWithParam<const Kernel*> {};

TEST_P(KernelTest, ConvertsAnyLengthAtAnyAlignmentAndBack) {
  const Kernel& kernel = *GetParam();
  std::mt19937 random(1);
  // Every length is tried, from empty through three whole blocks and one byte more, so each
  // possible partial last block comes up.
  for (size_t bytes = 0; bytes <= 3 * kSplitBlock + 1; ++bytes) {
    const size_t shift = bytes % 7;  // odd and even misalignments
    std::vector<uint8_t> in = RandomBytes(bytes + shift, random);
    // Both outputs start with the same filler and are compared whole. A kernel that writes into
    // the bytes before its output, or pads a partial block differently from the portable one, is
    // therefore caught.
    std::vector<uint8_t> split(SplitBytes(bytes) + shift, 0xEE);
    std::vector<uint8_t> expected(SplitBytes(bytes) + shift, 0xEE);
    ToSplit(kernel, in.data() + shift, bytes, split.data() + shift);
    ToSplit(PortableKernel(), in.data() + shift, bytes, expected.data() + shift);
    ASSERT_EQ(split, expected) << bytes;
    std::vector<uint8_t> back(bytes + shift, 0xEE);
    FromSplit(kernel, split.data() + shift, bytes, back.data() + shift);
    // The comparison skips the first bytes, since they hold filler in one buffer and random data
    // in the other.
    ASSERT_TRUE(std::equal(back.begin() + shift, back.end(), in.begin() + shift)) << bytes;
  }
}

TEST_P(KernelTest, MultiplyAddMatchesWordProductsForAnyLength) {
  const Kernel& kernel = *GetParam();
  std::mt19937 random(2);
  std::vector<uint8_t> table(kernel.tableSize);
  // The uneven step runs through 0, 1, 3, 7, 10, 11, 13, 17 and so on, which mixes odd and even
  // lengths without trying each one.
  for (size_t bytes = 0; bytes <= 5 * kSplitBlock + 3; bytes += 1 + bytes % 5) {
    // The shift is 1 to 3, never 0, so the split data does not start at the front of its buffer.
    const size_t shift = 1 + bytes % 3;
    const Gf factor = static_cast<Gf>(random());
    std::vector<uint8_t> in = RandomBytes(bytes, random);
    std::vector<uint8_t> out = RandomBytes(bytes, random);
    // The product is added onto what the output already holds, so the reference must start from
    // the same random bytes.
    std::vector<uint8_t> expected = out;
    ReferenceMultiplyAdd(factor, in.data(), expected.data(), bytes);

    std::vector<uint8_t> splitIn(SplitBytes(bytes) + shift);
    std::vector<uint8_t> splitOut(SplitBytes(bytes) + shift);
    ToSplit(kernel, in.data(), bytes, splitIn.data() + shift);
    ToSplit(kernel, out.data(), bytes, splitOut.data() + shift);
    // One table buffer serves all the lengths, so makeTable must leave nothing in it from the
    // previous factor that would change the result.
    kernel.makeTable(factor, table.data());
    const uint8_t* tables[] = {table.data()};
    const uint8_t* inputs[] = {splitIn.data() + shift};
    // The kernel works on the whole split size, padding of a partial block included. FromSplit
    // then takes back only the real bytes, which are the ones compared.
    kernel.multiplyAdd(tables, inputs, 1, splitOut.data() + shift, SplitBytes(bytes));
    FromSplit(kernel, splitOut.data() + shift, bytes, out.data());
    ASSERT_EQ(out, expected) << "bytes " << bytes << ", factor " << factor;
  }
}

TEST_P(KernelTest, ManyInputsAtOnceIntoOneOutputOrTwoMatchThePortableKernel) {
  const Kernel& kernel = *GetParam();
  std::mt19937 random(3);
  // Up to 9 inputs, 1 to 9 blocks: every remainder of the kernels' four-block passes.
  for (size_t count = 1; count <= 9; ++count) {
    for (size_t blocks = 1; blocks <= 9; ++blocks) {
      const size_t bytes = blocks * kSplitBlock;
      std::vector<std::vector<uint8_t>> data;
      std::vector<std::vector<uint8_t>> ownTables;
      std::vector<std::vector<uint8_t>> portableTables;
      std::vector<const uint8_t*> inputs;
      std::vector<const uint8_t*> tables;
      std::vector<const uint8_t*> references;
      for (size_t k = 0; k < count; ++k) {
        // The first input has factor 0 and must leave the output as it was, and the second has
        // factor 1 and must be a plain XOR. With a single input only the factor 0 is tried.
        Gf factor = k == 0 ? 0 : k == 1 ? 1 : static_cast<Gf>(random());
        data.push_back(RandomBytes(bytes + 1, random));
        ownTables.emplace_back(kernel.tableSize);
        portableTables.emplace_back(PortableKernel().tableSize);
        kernel.makeTable(factor, ownTables.back().data());
        PortableKernel().makeTable(factor, portableTables.back().data());
      }
      for (size_t k = 0; k < count; ++k) {
        // Odd-numbered inputs start one byte into their buffer, which is why each buffer has a
        // byte to spare. The random bytes are used directly as split data, without a conversion.
        inputs.push_back(data[k].data() + k % 2);
        tables.push_back(ownTables[k].data());
        references.push_back(portableTables[k].data());
      }
      std::vector<uint8_t> out = RandomBytes(bytes, random);
      std::vector<uint8_t> expected = out;
      kernel.multiplyAdd(tables.data(), inputs.data(), count, out.data(), bytes);
      // Each kernel gets the tables that its own makeTable built, as table sizes are set per
      // kernel. Only the outputs have to agree.
      PortableKernel().multiplyAdd(references.data(), inputs.data(), count, expected.data(), bytes);
      ASSERT_EQ(out, expected) << count << " inputs, " << blocks << " blocks";
      // A kernel may leave this function null, and then the test goes on to the next number of
      // blocks.
      if (!kernel.multiplyAddTwo) continue;
      // Two outputs at once: the second with the factors in reverse order.
      std::vector<const uint8_t*> reversed(tables.rbegin(), tables.rend());
      // The references are reversed in the same way, so the pairs still match. With three inputs
      // the first output gets the factors 0, 1, r and the second r, 1, 0, so mixing up the two
      // sets of tables shows.
      std::vector<const uint8_t*> reversedReferences(references.rbegin(), references.rend());
      std::vector<uint8_t> first = RandomBytes(bytes, random);
      std::vector<uint8_t> second = RandomBytes(bytes, random);
      std::vector<uint8_t> expectedFirst = first;
      std::vector<uint8_t> expectedSecond = second;
      kernel.multiplyAddTwo(tables.data(), reversed.data(), inputs.data(), count, first.data(),
                            second.data(), bytes);
      PortableKernel().multiplyAdd(references.data(), inputs.data(), count, expectedFirst.data(),
                                   bytes);
      PortableKernel().multiplyAdd(reversedReferences.data(), inputs.data(), count,
                                   expectedSecond.data(), bytes);
      ASSERT_EQ(first, expectedFirst) << "two outputs: " << count << " inputs, " << blocks;
      ASSERT_EQ(second, expectedSecond) << "two outputs: " << count << " inputs, " << blocks;
    }
  }
}

// GoogleTest allows only letters, digits and underscores in the name of a parameter, so hyphens
// are replaced.
std::string KernelName(const ::testing::TestParamInfo<const Kernel*>& info) {
  std::string name = info.param->name;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Available, KernelTest, ::testing::ValuesIn(AvailableKernels()),
                         KernelName);

TEST(KernelSelectionTest, TheBestIsTheFirstAvailableAndThePortableIsAlwaysThere) {
  // Addresses are compared, not names, so both functions must hand out the same kernel objects.
  // Where only the portable kernel can run, it is first and last at once.
  EXPECT_EQ(&BestKernel(), AvailableKernels().front());
  EXPECT_EQ(AvailableKernels().back(), &PortableKernel());
  EXPECT_EQ(KernelNamed("portable"), &PortableKernel());
  EXPECT_EQ(KernelNamed("no such kernel"), nullptr);
  // Names the tests and the benchmark can report.
  for (const Kernel* kernel : AvailableKernels()) std::cout << "kernel " << kernel->name << "\n";
}

}  // namespace
}  // namespace par2
