#pragma once

#include <cstddef>

namespace par2 {

// How the writer and the repair share out their memory budget: the stage of bytes read or fed
// lies between these bounds, the reserve is what the budget keeps beside the recovery data and
// the stage for everything else (checksums, tables, buffers), and files are read in steps of
// kReadStep.
constexpr size_t kMinStage = size_t{16} << 20;
constexpr size_t kMaxStage = size_t{128} << 20;
constexpr size_t kReserve = size_t{24} << 20;
constexpr size_t kReadStep = size_t{1} << 20;

}  // namespace par2
