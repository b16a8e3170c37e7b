/*
 * Backs the PAR2 tests with real files in a temporary folder. MakeInputs writes patterned inputs
 * and keeps their bytes in original_, which Create feeds to the writer and InputsAsMade later
 * compares with the disk. Check and Repair take nothing from the writer: they read the set back
 * from the .par2 files present, so damage done in between is what they see. MakeInputs has to come
 * first, since it also creates the storage the others go through.
 */
#include "tests/par2/Par2Fixture.h"

#include <algorithm>
#include <filesystem>

#include "par2/FileAccess.h"
#include "par2/SliceSize.h"
#include "platform/Files.h"

std::string FolderStorage::PathOf(const std::string& name) const {
  return folder_ + "\\" + name;
}

std::unique_ptr<par2::Sink> FolderStorage::Create(const std::string& name, std::string* error) {
  return par2::CreateFileSink(PathOf(name), error);
}

std::unique_ptr<par2::Source> FolderStorage::OpenInput(size_t index, std::string* error) {
  // Counted before the open is tried, so a failed open counts too.
  ++reopened_;
  return par2::OpenFileSource(PathOf(inputs_[index]), error);
}

std::unique_ptr<par2::Source> FolderStorage::Open(size_t, const std::string& name,
                                                  std::string* error) {
  // Only the set's own names stand for files; and a missing one is missing, not a failure.
  if (std::find(inputs_.begin(), inputs_.end(), name) == inputs_.end()) return nullptr;
  if (!platform::Exists(PathOf(name))) return nullptr;
  return par2::OpenFileSource(PathOf(name), error);
}

std::unique_ptr<par2::Sink> FolderStorage::CreateRebuilt(size_t, const std::string& name,
                                                         std::string* error) {
  // The separate name keeps the damaged input in place while the repair runs; Par2Test::Repair
  // renames the result afterwards.
  return par2::CreateFileSink(PathOf(name + ".rebuilt"), error);
}

void Par2Test::MakeInputs(const std::vector<uint64_t>& sizes) {
  inputs_.clear();
  original_.clear();
  for (size_t i = 0; i < sizes.size(); ++i) {
    std::string name = std::to_string(i + 1) + ".bin";
    name = (i + 1 < 10 ? "f0" : "f") + name;
    inputs_.push_back(name);
    // The seed differs per file, so inputs of equal size still get different bytes.
    original_[name] = PatternBytes(static_cast<size_t>(sizes[i]), static_cast<uint32_t>(i + 7));
    WriteBytes(name, original_[name]);
  }
  // A new storage starts its reopen count at zero and replaces any earlier one, so a test with its
  // own storage sets it after this call.
  storage_ = std::make_unique<FolderStorage>(ProgramPath(), inputs_);
}

bool Par2Test::Create(const Writing& writing, std::string* error) {
  std::vector<par2::InputFile> files;
  std::vector<uint64_t> sizes;
  for (const std::string& name : inputs_) {
    par2::InputFile file;
    file.name = name;
    file.size = original_[name].size();
    if (writing.headsKnown) file.head = par2::HeadHash(original_[name].data(), file.size);
    files.push_back(file);
    sizes.push_back(file.size);
  }
  par2::RecoveryOptions options;
  options.prefix = writing.prefix;
  options.sliceSize = writing.sliceSize ? writing.sliceSize : par2::ChooseSliceSize(sizes);
  uint32_t slices = 0;
  for (uint64_t size : sizes)
    slices += static_cast<uint32_t>(par2::SliceCount(size, options.sliceSize));
  // With sizes 40639, four of 40008, 12345 and 61 in slices of 4096, the sum is 10 + 40 + 4 + 1 =
  // 55, and 20 percent gives 11.
  options.recoverySlices = par2::RecoverySliceCount(slices, writing.percent);
  options.memoryBudget = writing.budget;
  options.executor = writing.executor;
  options.progress = progress_;
  std::unique_ptr<par2::RecoveryWriter> writer =
      par2::RecoveryWriter::Start(files, options, *storage_, error);
  if (!writer) return false;
  // Taken before any byte is fed, so the plan is there even when feeding or finishing fails.
  plan_ = writer->Plan();
  readPasses_ = writer->ReadPasses();
  for (const std::string& name : inputs_) {
    const std::vector<uint8_t>& bytes = original_[name];
    // Files go in the order given to Start, and no block spans two of them. An empty file feeds
    // nothing; feedBlock must not be zero, or the loop would never advance.
    for (size_t at = 0; at < bytes.size(); at += writing.feedBlock) {
      size_t step = std::min(writing.feedBlock, bytes.size() - at);
      if (!writer->Feed(bytes.data() + at, step, error)) return false;
    }
  }
  return writer->Finish(error);
}

std::vector<std::string> Par2Test::ParFiles() const {
  std::vector<std::string> names;
  for (const std::string& name : ListFiles()) {
    // The length test keeps size() - 5 from wrapping around on short names.
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".par2") == 0) names.push_back(name);
  }
  return names;
}

bool Par2Test::Check(par2::SetCheck* check, std::string* error, const par2::Executor& executor) {
  // Owns what the raw pointers in sources refer to, so it has to outlive their use.
  std::vector<std::unique_ptr<par2::Source>> owned;
  std::vector<par2::Source*> sources;
  for (const std::string& name : ParFiles()) {
    owned.push_back(par2::OpenFileSource(storage_->PathOf(name), error));
    if (!owned.back()) return false;
    sources.push_back(owned.back().get());
  }
  if (!par2::ReadRecoverySet(sources, executor, &set_, error)) return false;
  par2::CheckOptions options;
  options.executor = executor;
  return par2::CheckFiles(set_, *storage_, options, check, error);
}

bool Par2Test::Repair(par2::SetCheck* check, par2::RepairResult* result, std::string* error,
                      size_t budget, const par2::Executor& executor) {
  std::vector<std::unique_ptr<par2::Source>> owned;
  std::vector<par2::Source*> sources;
  for (const std::string& name : ParFiles()) {
    owned.push_back(par2::OpenFileSource(storage_->PathOf(name), error));
    if (!owned.back()) return false;
    sources.push_back(owned.back().get());
  }
  if (!par2::ReadRecoverySet(sources, executor, &set_, error)) return false;
  par2::CheckOptions checking;
  checking.executor = executor;
  // The repair below works from this check's findings, so both use the same freshly read set_.
  if (!par2::CheckFiles(set_, *storage_, checking, check, error)) return false;
  par2::RepairOptions options;
  options.executor = executor;
  options.memoryBudget = budget;
  options.progress = progress_;
  if (!par2::Repair(set_, *check, sources, *storage_, options, result, error)) return false;
  // The indices refer to set_.files, whose order need not be that of inputs_, so the name comes
  // from the description. The rename replaces a damaged input that still exists.
  for (size_t f : result->rebuilt) {
    const std::string& name = set_.files[f].description.name;
    std::filesystem::rename(Path(name + ".rebuilt"), Path(name));
  }
  return true;
}

bool Par2Test::InputsAsMade() const {
  for (const auto& entry : original_) {
    if (ReadBytes(entry.first) != entry.second) return false;
  }
  return true;
}

void Par2Test::FlipByte(const std::string& name, uint64_t offset) const {
  std::vector<uint8_t> bytes = ReadBytes(name);
  // XOR with a nonzero value always changes the byte, and a second flip at the same offset
  // restores it. The offset must lie inside the file.
  bytes[static_cast<size_t>(offset)] ^= 0x5A;
  WriteBytes(name, bytes);
}

void Par2Test::Resize(const std::string& name, uint64_t size) const {
  std::filesystem::resize_file(Path(name), size);
}

void Par2Test::Remove(const std::string& name) const {
  // Removing a file that is already gone is not an error here.
  std::filesystem::remove(Path(name));
}
