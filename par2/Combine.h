// One step of the Galois-field work: every output slice gains the sum of the inputs, each
// multiplied by its factor for that output. Encoding adds input slices into recovery slices;
// repair adds input and recovery slices into the missing ones.
//
// The step is cut into independent tasks, by groups of outputs and by byte ranges, for an
// Executor to run. Within a task the data goes through in tiles small enough that the inputs'
// share of a tile stays in the processor's cache while it is added into each output in turn,
// so that the outputs, the large part, pass through memory once per step however many inputs
// the step has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "par2/Executor.h"
#include "par2/Galois.h"
#include "par2/Kernel.h"

namespace par2 {

// An input of a step: split-layout data covering bytes [begin, end) of the outputs' range, both
// multiples of kSplitBlock. Outside that range it counts as zero.
struct CombineInput {
  const uint8_t* data = nullptr;
  size_t begin = 0;
  size_t end = 0;
  // The kernel's tables of its factor for each output in turn, when made beforehand (once per
  // input, where the tasks would each make their own); then the step's factors are not used.
  const uint8_t* tables = nullptr;
};

class CombineStep {
 public:
  // outputs[j] += factors[j * inputs.size() + k] * inputs[k] over the `bytes` bytes (a multiple
  // of kSplitBlock) of split layout at each outputs[j], cut into tasks for `threads` threads.
  // When every input brings its tables, `factors` may be empty.
  CombineStep(const Kernel& kernel, std::vector<CombineInput> inputs, std::vector<uint8_t*> outputs,
              std::vector<Gf> factors, size_t bytes, size_t threads);

  size_t TaskCount() const { return tasks_.size(); }
  // Runs task `index`; different tasks may run at the same time.
  void RunTask(size_t index) const;
  // Runs every task through `executor`.
  void Run(const Executor& executor) const;

 private:
  struct Tile {
    size_t begin;
    size_t end;
    std::vector<uint32_t> inputs;  // those that cover it
  };
  struct Task {
    size_t firstOutput;
    size_t outputs;
    size_t firstTile;
    size_t tiles;
  };

  const Kernel& kernel_;
  std::vector<CombineInput> inputs_;
  std::vector<uint8_t*> outputs_;
  std::vector<Gf> factors_;
  std::vector<Tile> tiles_;
  std::vector<Task> tasks_;
  bool prebuilt_ = false;  // every input brings its tables
};

}  // namespace par2
