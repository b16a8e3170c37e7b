// A folder with a small set of input files and PAR2 files made for it, through storage on that
// folder as a program would give the library: recovery files and rebuilt files by name in the
// folder, inputs by name. It counts how often inputs are opened again, so that tests can tell a
// single streaming pass from further passes.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "par2/RecoveryWriter.h"
#include "par2/Repair.h"
#include "tests/support/TempFolder.h"

class FolderStorage : public par2::RecoveryStorage, public par2::RepairStorage {
 public:
  FolderStorage(std::string folder, std::vector<std::string> inputs)
      : folder_(std::move(folder)), inputs_(std::move(inputs)) {}

  std::unique_ptr<par2::Sink> Create(const std::string& name, std::string* error) override;
  std::unique_ptr<par2::Source> OpenInput(size_t index, std::string* error) override;
  std::unique_ptr<par2::Source> Open(size_t file, const std::string& name,
                                     std::string* error) override;
  std::unique_ptr<par2::Sink> CreateRebuilt(size_t file, const std::string& name,
                                            std::string* error) override;

  std::string PathOf(const std::string& name) const;
  int reopened() const { return reopened_; }

 private:
  std::string folder_;  // in the program's form
  std::vector<std::string> inputs_;
  std::atomic<int> reopened_{0};
};

class Par2Test : public TempFolderTest {
 public:
  // What a damage does to the folder's files.
  std::vector<std::string> ParFiles() const;  // in the folder, sorted
  std::string PathOf(const std::string& name) const { return Path(name); }
  void FlipByte(const std::string& name, uint64_t offset) const;
  void Resize(const std::string& name, uint64_t size) const;  // cuts or extends with zeros
  void Remove(const std::string& name) const;

 protected:
  // Writes input files of `sizes` bytes ("f01.bin", ...) of distinct pseudo-random bytes.
  void MakeInputs(const std::vector<uint64_t>& sizes);

  struct Writing {
    unsigned percent = 10;
    bool headsKnown = true;
    size_t budget = par2::kDefaultMemoryBudget;
    size_t feedBlock = 100000;  // as a split's copy loop hands them over
    par2::Executor executor;
    uint64_t sliceSize = 0;  // 0: ChooseSliceSize
    std::string prefix = "set";
  };
  // Makes "PREFIX.par2" and its volumes with the library's writer.
  bool Create(const Writing& writing, std::string* error);

  // Reads every PAR2 file in the folder and checks the inputs against them.
  bool Check(par2::SetCheck* check, std::string* error, const par2::Executor& executor = {});
  // Checks, repairs into "NAME.rebuilt" and moves each rebuilt file over its input.
  bool Repair(par2::SetCheck* check, par2::RepairResult* result, std::string* error,
              size_t budget = par2::kDefaultMemoryBudget, const par2::Executor& executor = {});
  // Whether every input holds its original bytes again.
  bool InputsAsMade() const;

  std::vector<std::string> inputs_;
  std::map<std::string, std::vector<uint8_t>> original_;
  std::unique_ptr<FolderStorage> storage_;
  std::vector<par2::PlannedFile> plan_;
  unsigned readPasses_ = 0;
  par2::RecoverySet set_;
  // Given to the writer's and the repair's options.
  std::function<bool(uint64_t done, uint64_t total)> progress_;
};
