#include "par2/Combine.h"

#include <algorithm>

namespace par2 {
namespace {

// The inputs' share of a tile is kept near this size, so that it stays in the first-level
// cache while it is added into each output of the task; when the inputs are too many for that
// at the smallest tile, they go into the outputs in groups of that size.
constexpr size_t kTileInputBytes = 24 << 10;
// Tiles are whole numbers of the kernels' four-block passes.
constexpr size_t kTileStep = 4 * kSplitBlock;
constexpr size_t kMinTile = kTileStep;
constexpr size_t kMaxTile = 16 << 10;
// A task covers at least this much of the range, so that making its tables costs little
// beside the work they serve.
constexpr size_t kMinTaskRange = 64 << 10;
// The most table bytes a task makes for itself.
constexpr size_t kTaskTableBytes = 1 << 20;

}  // namespace

CombineStep::CombineStep(const Kernel& kernel, std::vector<CombineInput> inputs,
                         std::vector<uint8_t*> outputs, std::vector<Gf> factors, size_t bytes,
                         size_t threads)
    : kernel_(kernel),
      inputs_(std::move(inputs)),
      outputs_(std::move(outputs)),
      factors_(std::move(factors)) {
  if (inputs_.empty() || outputs_.empty() || bytes == 0) return;
  prebuilt_ = std::all_of(inputs_.begin(), inputs_.end(),
                          [](const CombineInput& input) { return input.tables != nullptr; });

  // Tiles never straddle the start or end of an input, so each has one list of inputs.
  std::vector<size_t> cuts{0, bytes};
  for (const CombineInput& input : inputs_) {
    cuts.push_back(std::min(input.begin, bytes));
    cuts.push_back(std::min(input.end, bytes));
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  size_t tileBytes = 0;
  for (size_t c = 0; c + 1 < cuts.size(); ++c) {
    std::vector<uint32_t> covering;
    for (uint32_t k = 0; k < inputs_.size(); ++k) {
      if (inputs_[k].begin <= cuts[c] && inputs_[k].end >= cuts[c + 1]) covering.push_back(k);
    }
    if (covering.empty()) continue;
    size_t tile = kTileInputBytes / covering.size() / kTileStep * kTileStep;
    tile = std::min(std::max(tile, kMinTile), kMaxTile);
    for (size_t at = cuts[c]; at < cuts[c + 1]; at += tile) {
      tiles_.push_back({at, std::min(at + tile, cuts[c + 1]), covering});
      tileBytes += tiles_.back().end - at;
    }
  }
  if (tiles_.empty()) return;

  // Enough tasks for every thread to take several: by byte ranges as far as their size allows,
  // so that each task reads a part of the inputs, then by groups of outputs. Tasks of one group
  // each make the tables of its factors, which costs little beside a range's work.
  const size_t wanted = threads > 1 ? 4 * threads : 1;
  const size_t ranges =
      std::min({wanted, std::max<size_t>(1, tileBytes / kMinTaskRange), tiles_.size()});
  const size_t groupsWanted = (wanted + ranges - 1) / ranges;
  const size_t maxGroup =
      std::max<size_t>(1, kTaskTableBytes / (inputs_.size() * kernel_.tableSize));
  const size_t group = std::min(maxGroup, (outputs_.size() + groupsWanted - 1) / groupsWanted);
  // Ranges of consecutive tiles of about equal bytes.
  std::vector<size_t> rangeStarts{0};
  size_t done = 0;
  for (size_t t = 0; t < tiles_.size(); ++t) {
    done += tiles_[t].end - tiles_[t].begin;
    if (rangeStarts.size() < ranges && done * ranges >= tileBytes * rangeStarts.size() &&
        t + 1 < tiles_.size()) {
      rangeStarts.push_back(t + 1);
    }
  }
  rangeStarts.push_back(tiles_.size());
  for (size_t first = 0; first < outputs_.size(); first += group) {
    for (size_t r = 0; r + 1 < rangeStarts.size(); ++r) {
      tasks_.push_back({first, std::min(group, outputs_.size() - first), rangeStarts[r],
                        rangeStarts[r + 1] - rangeStarts[r]});
    }
  }
}

void CombineStep::RunTask(size_t index) const {
  const Task& task = tasks_[index];
  const size_t count = inputs_.size();
  const size_t tableSize = kernel_.tableSize;
  // A factor of 0 makes tables of zeros, whose products add nothing: no case of its own.
  std::vector<uint8_t> tables(prebuilt_ ? 0 : task.outputs * count * tableSize);
  std::vector<const uint8_t*> allTables(task.outputs * count);
  for (size_t j = 0; j < task.outputs; ++j) {
    for (size_t k = 0; k < count; ++k) {
      if (prebuilt_) {
        allTables[j * count + k] = inputs_[k].tables + (task.firstOutput + j) * tableSize;
        continue;
      }
      uint8_t* table = tables.data() + (j * count + k) * tableSize;
      kernel_.makeTable(factors_[(task.firstOutput + j) * count + k], table);
      allTables[j * count + k] = table;
    }
  }
  std::vector<const uint8_t*> picked[2] = {std::vector<const uint8_t*>(count),
                                           std::vector<const uint8_t*>(count)};
  std::vector<const uint8_t*> inputPointers(count);
  const size_t step = kernel_.multiplyAddTwo ? 2 : 1;
  for (size_t t = task.firstTile; t < task.firstTile + task.tiles; ++t) {
    const Tile& tile = tiles_[t];
    const size_t covering = tile.inputs.size();
    const size_t bytes = tile.end - tile.begin;
    for (size_t i = 0; i < covering; ++i) {
      const CombineInput& input = inputs_[tile.inputs[i]];
      inputPointers[i] = input.data + (tile.begin - input.begin);
    }
    const size_t group = std::max<size_t>(1, kTileInputBytes / bytes);
    for (size_t first = 0; first < covering; first += group) {
      const size_t used = std::min(group, covering - first);
      // Output j's tables for these inputs; a tile that only some inputs cover (the ends of a
      // partial piece) picks them into `picked[slot]`.
      auto tablesOf = [&](size_t j, int slot) -> const uint8_t* const* {
        if (covering == count) return &allTables[j * count] + first;
        for (size_t i = 0; i < used; ++i) {
          picked[slot][i] = allTables[j * count + tile.inputs[first + i]];
        }
        return picked[slot].data();
      };
      for (size_t j = 0; j < task.outputs; j += step) {
        const bool two = step == 2 && j + 1 < task.outputs;
        uint8_t* out = outputs_[task.firstOutput + j] + tile.begin;
        // The next outputs' share of the tile comes from memory while these are worked on.
        for (size_t n = j + (two ? 2 : 1); n < std::min(task.outputs, j + 2 * step); ++n) {
          const uint8_t* next = outputs_[task.firstOutput + n] + tile.begin;
          for (size_t line = 0; line < bytes; line += 64) __builtin_prefetch(next + line, 1);
        }
        if (two) {
          kernel_.multiplyAddTwo(tablesOf(j, 0), tablesOf(j + 1, 1), inputPointers.data() + first,
                                 used, out, outputs_[task.firstOutput + j + 1] + tile.begin, bytes);
        } else {
          kernel_.multiplyAdd(tablesOf(j, 0), inputPointers.data() + first, used, out, bytes);
        }
      }
    }
  }
}

void CombineStep::Run(const Executor& executor) const {
  RunTasks(executor, tasks_.size(), [this](size_t index) { RunTask(index); });
}

}  // namespace par2
