// The benchmark program of the PAR2 library (bench/par2.sh runs it against par2cmdline):
//
//   vlip_par2_bench kernels [--seconds S]
//       GB/s of each kernel on one core (and of its form for two outputs at once, if it has
//       one), and of the fastest on all cores in a CombineStep; a GB/s is 10^9 input bytes
//       multiplied into one output.
//   vlip_par2_bench create [--percent P] [--budget MIB] [--threads N] [--slice BYTES]
//                          [--prefix NAME] FOLDER FILE...
//       Writes NAME.par2 and its volumes in FOLDER for the FILEs (names in FOLDER), fed once
//       in their order as a split would, with their heads read first.
//   vlip_par2_bench repair [--budget MIB] [--threads N] [--prefix NAME] FOLDER
//       Reads FOLDER/NAME*.par2, checks the set's files and rebuilds the damaged ones in place.
//
// Each prints one line of name=value pairs; the exit status is 0, or 1 with a message.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "par2/Buffer.h"
#include "par2/Combine.h"
#include "par2/FileAccess.h"
#include "par2/Kernel.h"
#include "par2/RecoveryWriter.h"
#include "par2/Repair.h"
#include "par2/SliceSize.h"
#include "tests/par2/TaskPool.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes its time from steady_clock, so a change of the system time during a run cannot bend a
// figure.
double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Hands back the exit status 1, so a caller can print its message and leave in one statement, as
// in return Fail(error).
int Fail(const std::string& message) {
  std::fprintf(stderr, "vlip_par2_bench: %s\n", message.c_str());
  return 1;
}

// The defaults hold for any option not given. The budget is kept in MiB: the library's default in
// bytes is shifted right by 20 here, and Create and RepairSet shift it left again.
// hardware_concurrency() may return 0 when the number of cores is unknown; main then refuses to
// run until --threads names one. A slice of 0 stands for a size chosen from the files.
struct Arguments {
  unsigned percent = 10;
  size_t budgetMib = par2::kDefaultMemoryBudget >> 20;
  size_t threads = std::thread::hardware_concurrency();
  uint64_t slice = 0;
  double seconds = 1;
  std::string prefix = "bench";
  std::vector<std::string> rest;
};

// Starts at argv[2], since argv[1] is the command. Words that do not begin with "--" are gathered
// in rest, in their order. Numbers go through atoi and its kin, which give 0 for text, so
// "--threads x" ends as 0 threads and main refuses it.
bool Parse(int argc, char** argv, Arguments* arguments) {
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    // Moves i onto the value, so the loop does not read it again as a word. For an option that
    // ends the command line it gives null, the option's own branch fails, and the "--" branch
    // below rejects the line.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (word == "--percent" && (v = value())) {
      arguments->percent = static_cast<unsigned>(std::atoi(v));
    } else if (word == "--budget" && (v = value())) {
      arguments->budgetMib = static_cast<size_t>(std::atoll(v));
    } else if (word == "--threads" && (v = value())) {
      arguments->threads = static_cast<size_t>(std::atoll(v));
    } else if (word == "--slice" && (v = value())) {
      arguments->slice = static_cast<uint64_t>(std::atoll(v));
    } else if (word == "--seconds" && (v = value())) {
      arguments->seconds = std::atof(v);
    } else if (word == "--prefix" && (v = value())) {
      arguments->prefix = v;
    } else if (word.rfind("--", 0) == 0) {
      return false;
    } else {
      arguments->rest.push_back(word);
    }
  }
  return true;
}

// One kernel on one core: 32 inputs of 1 KiB multiplied into 16 outputs, the shape of a tile
// of a CombineStep, over and over; one output at a time, or two with the kernel's form for two.
double KernelSpeed(const par2::Kernel& kernel, double seconds, bool pairs) {
  const size_t inputs = 32;
  const size_t outputs = 16;
  const size_t bytes = 1024;
  par2::Buffer in(inputs * bytes);
  par2::Buffer out(outputs * bytes);
  // As 131 is odd, the low byte runs through all 256 values before it repeats: 7, 138, 13 and so
  // on.
  for (size_t i = 0; i < in.size(); ++i) in.data()[i] = static_cast<uint8_t>(i * 131 + 7);
  // One table for each pair of output and input, 16 * 32 = 512 in all, made before the clock
  // starts so that only the multiplying is timed.
  std::vector<uint8_t> tables(inputs * outputs * kernel.tableSize);
  for (size_t t = 0; t < inputs * outputs; ++t) {
    kernel.makeTable(static_cast<par2::Gf>(t * 7919 + 3), tables.data() + t * kernel.tableSize);
  }
  std::vector<const uint8_t*> inputPointers;
  for (size_t k = 0; k < inputs; ++k) inputPointers.push_back(in.data() + k * bytes);
  std::vector<std::vector<const uint8_t*>> tablePointers(outputs);
  for (size_t j = 0; j < outputs; ++j) {
    for (size_t k = 0; k < inputs; ++k) {
      // Tables lie output by output: the one for output 1 and input 2 is number 1 * 32 + 2 = 34.
      // The pointers stay good because tables is not resized after this.
      tablePointers[j].push_back(tables.data() + (j * inputs + k) * kernel.tableSize);
    }
  }
  double work = 0;
  const Clock::time_point start = Clock::now();
  do {
    // With pairs, j takes the even values 0 to 14 and j + 1 is the second output, so the number of
    // outputs must stay even.
    for (size_t j = 0; j < outputs; j += pairs ? 2 : 1) {
      if (pairs) {
        kernel.multiplyAddTwo(tablePointers[j].data(), tablePointers[j + 1].data(),
                              inputPointers.data(), inputs, out.data() + j * bytes,
                              out.data() + (j + 1) * bytes, bytes);
      } else {
        kernel.multiplyAdd(tablePointers[j].data(), inputPointers.data(), inputs,
                           out.data() + j * bytes, bytes);
      }
    }
    // A round counts 32 * 1024 * 16 = 524288 bytes, as each input byte is multiplied once for each
    // output. The sum is the same with pairs, which makes the two figures comparable.
    work += double(inputs) * bytes * outputs;
  } while (Since(start) < seconds);
  // The clock is read again after the last whole round, so the work and the time cover the same
  // rounds. As the loop tests at its end, at least one round runs even when seconds is 0.
  return work / Since(start) / 1e9;
}

// The fastest kernel on all cores: a CombineStep of 64 slices of 1 MiB into 100 outputs, as
// the writer runs them, data from memory.
double StepSpeed(size_t threads, double seconds) {
  // The buffers take 64 MiB for the inputs and 100 MiB for the outputs.
  const size_t inputs = 64;
  const size_t outputs = 100;
  const size_t bytes = 1 << 20;
  const par2::Kernel& kernel = par2::BestKernel();
  par2::Buffer in(inputs * bytes);
  par2::Buffer out(outputs * bytes);
  for (size_t i = 0; i < in.size(); ++i) in.data()[i] = static_cast<uint8_t>(i * 131 + 7);
  std::vector<par2::CombineInput> combineInputs;
  for (size_t k = 0; k < inputs; ++k) combineInputs.push_back({in.data() + k * bytes, 0, bytes});
  std::vector<uint8_t*> pointers;
  for (size_t j = 0; j < outputs; ++j) pointers.push_back(out.data() + j * bytes);
  std::vector<par2::Gf> factors(inputs * outputs);
  for (size_t i = 0; i < factors.size(); ++i) factors[i] = static_cast<par2::Gf>(i * 7919 + 3);
  // The pool is declared before the executor and the step, so it is destroyed after both.
  TaskPool pool(threads);
  const par2::Executor executor = pool.executor();
  // Built once, ahead of the clock, and run repeatedly: its set-up is not part of the figure.
  par2::CombineStep step(kernel, combineInputs, pointers, factors, bytes, threads);
  double work = 0;
  const Clock::time_point start = Clock::now();
  do {
    step.Run(executor);
    // One run counts 64 * 2^20 * 100 bytes, about 6.7 * 10^9, so on a slow machine a single run
    // may take longer than the seconds asked for.
    work += double(inputs) * bytes * outputs;
  } while (Since(start) < seconds);
  return work / Since(start) / 1e9;
}

// Each figure takes at least the given seconds to measure, one after the other. A kernel whose
// multiplyAddTwo is null has no form for two outputs and is measured only with one.
int Kernels(const Arguments& arguments) {
  for (const par2::Kernel* kernel : par2::AvailableKernels()) {
    std::printf("kernel=%s core_gbps=%.1f", kernel->name,
                KernelSpeed(*kernel, arguments.seconds, false));
    if (kernel->multiplyAddTwo) {
      std::printf(" two_outputs_core_gbps=%.1f", KernelSpeed(*kernel, arguments.seconds, true));
    }
    std::printf("\n");
  }
  std::printf("kernel=%s threads=%zu step_gbps=%.1f\n", par2::BestKernel().name, arguments.threads,
              StepSpeed(arguments.threads, arguments.seconds));
  return 0;
}

// Serves both directions over one folder: Create hands it to the writer, RepairSet to the check
// and the repair. Only OpenInput uses the list of names, so RepairSet can leave that list empty.
class Folder : public par2::RecoveryStorage, public par2::RepairStorage {
 public:
  Folder(std::string folder, std::vector<std::string> names)
      : folder_(std::move(folder)), names_(std::move(names)) {}
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  std::unique_ptr<par2::Sink> Create(const std::string& name, std::string* error) override {
    return par2::CreateFileSink(PathOf(name), error);
  }
  // The index counts in the order of the constructor's names, which Create also uses for the files
  // it gives the writer; it must be below their number.
  std::unique_ptr<par2::Source> OpenInput(size_t index, std::string* error) override {
    return par2::OpenFileSource(PathOf(names_[index]), error);
  }
  std::unique_ptr<par2::Source> Open(size_t, const std::string& name, std::string* error) override {
    // A name from the PAR2 files stands for a file of this folder only.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name == "." || name == ".." || !std::filesystem::exists(PathOf(name))) {
      // A refused name and a file that does not exist give the same null, and error is left as it
      // was.
      return nullptr;
    }
    return par2::OpenFileSource(PathOf(name), error);
  }
  std::unique_ptr<par2::Sink> CreateRebuilt(size_t, const std::string& name,
                                            std::string* error) override {
    // The new content goes beside the old file, which therefore stays readable during the repair;
    // RepairSet renames it into place afterwards.
    return par2::CreateFileSink(PathOf(name + ".rebuilt"), error);
  }

 private:
  std::string folder_;
  std::vector<std::string> names_;
};

// Goes through the files twice: first for sizes and heads, which the writer needs at its start,
// then to feed the contents. Both passes and the storage follow the same list of names, and that
// order must stay common to all three. The clock starts before the first pass, so the seconds
// include it.
int Create(const Arguments& arguments) {
  if (arguments.rest.size() < 2) return Fail("create needs a folder and files");
  const std::string folder = arguments.rest[0];
  const std::vector<std::string> names(arguments.rest.begin() + 1, arguments.rest.end());
  Folder storage(folder, names);
  TaskPool pool(arguments.threads);
  const Clock::time_point start = Clock::now();
  std::string error;
  std::vector<par2::InputFile> files;
  std::vector<uint64_t> sizes;
  std::vector<uint8_t> buffer(1 << 20);
  for (const std::string& name : names) {
    std::unique_ptr<par2::Source> source = par2::OpenFileSource(storage.PathOf(name), &error);
    par2::InputFile file;
    file.name = name;
    size_t got = 0;
    if (!source || !source->Size(&file.size, &error) ||
        !source->ReadAt(0, buffer.data(), par2::kHeadSize, &got, &error)) {
      return Fail(error);
    }
    // Hashes only the bytes that were read, which are fewer than kHeadSize for a short file.
    file.head = par2::HeadHash(buffer.data(), got);
    files.push_back(file);
    sizes.push_back(file.size);
  }
  par2::RecoveryOptions options;
  options.prefix = arguments.prefix;
  options.sliceSize = arguments.slice ? arguments.slice : par2::ChooseSliceSize(sizes);
  uint32_t slices = 0;
  // Slices are counted file by file, since in PAR2 a slice never spans two files; the percentage
  // is then taken of the sum.
  for (uint64_t size : sizes)
    slices += static_cast<uint32_t>(par2::SliceCount(size, options.sliceSize));
  options.recoverySlices = par2::RecoverySliceCount(slices, arguments.percent);
  options.memoryBudget = arguments.budgetMib << 20;
  options.executor = pool.executor();
  auto writer = par2::RecoveryWriter::Start(files, options, storage, &error);
  if (!writer) return Fail(error);
  for (const std::string& name : names) {
    std::unique_ptr<par2::Source> source = par2::OpenFileSource(storage.PathOf(name), &error);
    if (!source) return Fail(error);
    // The position advances by what was really read, so a short read loses nothing. A read of 0
    // bytes marks the end, and an empty file feeds nothing.
    for (uint64_t at = 0;;) {
      size_t got = 0;
      if (!source->ReadAt(at, buffer.data(), buffer.size(), &got, &error)) return Fail(error);
      if (got == 0) break;
      if (!writer->Feed(buffer.data(), got, &error)) return Fail(error);
      at += got;
    }
  }
  if (!writer->Finish(&error)) return Fail(error);
  std::printf("slice=%llu slices=%u recovery=%u passes=%u kernel=%s seconds=%.3f\n",
              static_cast<unsigned long long>(options.sliceSize), slices, options.recoverySlices,
              writer->ReadPasses(), par2::BestKernel().name, Since(start));
  return 0;
}

// Works in stages, each needing the one before: read the set, check its files, rebuild, rename.
// The three times printed all count from the same start: read=0.2 checked=1.5 means that the check
// itself took 1.3 seconds.
int RepairSet(const Arguments& arguments) {
  if (arguments.rest.size() != 1) return Fail("repair needs a folder");
  const std::string folder = arguments.rest[0];
  Folder storage(folder, {});
  TaskPool pool(arguments.threads);
  const par2::Executor executor = pool.executor();
  const Clock::time_point start = Clock::now();
  std::string error;
  // Owns the sources behind the plain pointers in the next vector. They are used again by Repair,
  // so they must live until it returns.
  std::vector<std::unique_ptr<par2::Source>> owned;
  std::vector<par2::Source*> sources;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The prefix is only compared with the beginning of the name: "bench" takes bench.par2 and its
    // volumes, but bench2.par2 as well.
    if (name.rfind(arguments.prefix, 0) != 0 || entry.path().extension() != ".par2") continue;
    owned.push_back(par2::OpenFileSource(entry.path().string(), &error));
    if (!owned.back()) return Fail(error);
    sources.push_back(owned.back().get());
  }
  par2::RecoverySet set;
  par2::SetCheck check;
  par2::CheckOptions checking;
  checking.executor = executor;
  if (!par2::ReadRecoverySet(sources, executor, &set, &error)) return Fail(error);
  const double read = Since(start);
  if (!par2::CheckFiles(set, storage, checking, &check, &error)) return Fail(error);
  const double checked = Since(start);
  par2::RepairOptions options;
  options.executor = executor;
  options.memoryBudget = arguments.budgetMib << 20;
  par2::RepairResult result;
  if (!par2::Repair(set, check, sources, storage, options, &result, &error)) return Fail(error);
  // Reached only after Repair succeeded, so a failed repair replaces no original. The rename stays
  // within one folder and puts the new file in place of a damaged one of that name.
  for (size_t f : result.rebuilt) {
    const std::string name = set.files[f].description.name;
    std::filesystem::rename(storage.PathOf(name + ".rebuilt"), storage.PathOf(name));
  }
  std::printf(
      "damaged=%zu missing=%u available=%u rebuilt=%zu read=%.3f checked=%.3f seconds=%.3f\n",
      check.damagedFiles, check.missingSlices, check.recoverySlices, result.rebuilt.size(), read,
      checked, Since(start));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  const std::string command = argc > 1 ? argv[1] : "";
  // Options are parsed before the command is looked at, so each command accepts them all and
  // ignores those it has no use for.
  if (!Parse(argc, argv, &arguments) || arguments.threads == 0) {
    return Fail("usage: see bench/Par2Bench.cpp");
  }
  if (command == "kernels") return Kernels(arguments);
  if (command == "create") return Create(arguments);
  if (command == "repair") return RepairSet(arguments);
  return Fail("usage: vlip_par2_bench kernels|create|repair ...");
}
