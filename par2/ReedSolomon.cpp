#include "par2/ReedSolomon.h"

#include <algorithm>

#include "par2/Buffer.h"
#include "par2/Kernel.h"

namespace par2 {
namespace {

// Recovery slices beyond the missing count that the elimination may pick from, should the
// first choice be dependent; all of them are tried when these are not enough.
constexpr size_t kSpareRows = 16;

// A matrix whose rows are split-layout vectors of words, so that a row operation is one kernel
// call: the elimination of a large loss is millions of them.
class RowMatrix {
 public:
  RowMatrix(size_t rows, size_t columns)
      : bytes_(SplitBytes(2 * columns)), storage_(rows * bytes_) {}

  uint8_t* Row(size_t row) { return storage_.data() + row * bytes_; }
  Gf Get(size_t row, size_t column) {
    const uint8_t* block = Row(row) + column / kWordsPerBlock * kSplitBlock;
    size_t i = column % kWordsPerBlock;
    return static_cast<Gf>(block[i] | block[kWordsPerBlock + i] << 8);
  }
  void Set(size_t row, size_t column, Gf value) {
    uint8_t* block = Row(row) + column / kWordsPerBlock * kSplitBlock;
    size_t i = column % kWordsPerBlock;
    block[i] = static_cast<uint8_t>(value);
    block[kWordsPerBlock + i] = static_cast<uint8_t>(value >> 8);
  }
  size_t RowBytes() const { return bytes_; }

 private:
  size_t bytes_;
  Buffer storage_;
};

// row `target` += factor * row `source`.
void AddRow(const Kernel& kernel, RowMatrix& m, size_t target, size_t source, Gf factor) {
  uint8_t table[kMaxTableSize];
  kernel.makeTable(factor, table);
  const uint8_t* tables[] = {table};
  const uint8_t* inputs[] = {m.Row(source)};
  kernel.multiplyAdd(tables, inputs, 1, m.Row(target), m.RowBytes());
}

// Gauss-Jordan elimination of the candidates' rows [c_d^e | identity]; false when some
// missing slice finds no pivot among them.
bool Solve(const std::vector<uint32_t>& missing, const std::vector<uint32_t>& candidates,
           const Executor& executor, RepairMatrix* result) {
  const Kernel& kernel = BestKernel();
  const size_t m = missing.size();
  const size_t k = candidates.size();
  RowMatrix rows(k, m + k);
  for (size_t r = 0; r < k; ++r) {
    for (size_t d = 0; d < m; ++d) rows.Set(r, d, RecoveryFactor(missing[d], candidates[r]));
    rows.Set(r, m + r, 1);
  }
  std::vector<bool> isPivot(k, false);
  std::vector<size_t> pivotOf(m);
  Buffer scaled(rows.RowBytes());
  for (size_t c = 0; c < m; ++c) {
    size_t pivot = k;
    for (size_t r = 0; r < k && pivot == k; ++r) {
      if (!isPivot[r] && rows.Get(r, c) != 0) pivot = r;
    }
    if (pivot == k) return false;
    isPivot[pivot] = true;
    pivotOf[c] = pivot;
    // Scale the pivot row to 1 in column c.
    std::fill(scaled.data(), scaled.data() + scaled.size(), 0);
    uint8_t table[kMaxTableSize];
    kernel.makeTable(GfInverse(rows.Get(pivot, c)), table);
    const uint8_t* tables[] = {table};
    const uint8_t* inputs[] = {rows.Row(pivot)};
    kernel.multiplyAdd(tables, inputs, 1, scaled.data(), scaled.size());
    std::copy(scaled.data(), scaled.data() + scaled.size(), rows.Row(pivot));
    // Clear column c from every other row, rows split among the tasks.
    const size_t tasks = std::min(k, executor.threads > 1 ? 4 * executor.threads : 1);
    RunTasks(executor, tasks, [&](size_t task) {
      for (size_t r = task; r < k; r += tasks) {
        if (r == pivot) continue;
        Gf factor = rows.Get(r, c);
        if (factor != 0) AddRow(kernel, rows, r, pivot, factor);
      }
    });
  }
  // Each pivot row now reads slice_d = sum of its identity part times the candidates' left
  // sides; that part involves only candidates that became pivots.
  std::vector<size_t> used;
  for (size_t r = 0; r < k; ++r) {
    if (isPivot[r]) used.push_back(r);
  }
  result->exponents.clear();
  for (size_t r : used) result->exponents.push_back(candidates[r]);
  result->factors.assign(m * m, 0);
  for (size_t d = 0; d < m; ++d) {
    for (size_t u = 0; u < used.size(); ++u) {
      result->factors[d * m + u] = rows.Get(pivotOf[d], m + used[u]);
    }
  }
  return true;
}

}  // namespace

std::vector<Gf> EncodingFactors(const std::vector<uint32_t>& slices,
                                const std::vector<uint32_t>& exponents) {
  std::vector<Gf> factors(slices.size() * exponents.size());
  for (size_t j = 0; j < exponents.size(); ++j) {
    for (size_t k = 0; k < slices.size(); ++k) {
      factors[j * slices.size() + k] = RecoveryFactor(slices[k], exponents[j]);
    }
  }
  return factors;
}

bool SolveMissing(const std::vector<uint32_t>& missing, const std::vector<uint32_t>& available,
                  const Executor& executor, RepairMatrix* matrix) {
  matrix->exponents.clear();
  matrix->factors.clear();
  if (missing.empty()) return true;
  if (available.size() < missing.size()) return false;
  const size_t first = std::min(available.size(), missing.size() + kSpareRows);
  std::vector<uint32_t> candidates(available.begin(), available.begin() + first);
  if (Solve(missing, candidates, executor, matrix)) return true;
  return first < available.size() && Solve(missing, available, executor, matrix);
}

}  // namespace par2
