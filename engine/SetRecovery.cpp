/*
 * Matches the files described in PAR2 data with the rows of a set's list, then checks and rebuilds
 * them through the par2 library. Read has to succeed first: it fills the sources, the parsed set
 * and the two index tables that the other methods use. Repair then works from the result of a
 * check of the same data. The library numbers files by entry and the callers by row, and
 * RowStorage translates between the two.
 */
#include "engine/SetRecovery.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/ChecksumFile.h"
#include "engine/RecoveryExecutor.h"
#include "engine/RecoveryFiles.h"
#include "engine/RecoveryStorage.h"
#include "engine/SegmentFormat.h"
#include "par2/FileAccess.h"

namespace {

constexpr char kCannotReadRecovery[] = "Cannot read recovery files";
constexpr char kCannotRepair[] = "Cannot repair the set";

// The set's files and the rebuilt ones as the library reaches them. Where each row's file lies is
// found before the library runs: it opens files from several threads at once.
class RowStorage : public par2::RepairStorage {
 public:
  RowStorage(const SetRecovery& recovery, const SetRecovery::Locate& locate,
             const SetRecovery::Create* create, SinkFailures& failures)
      : recovery_(recovery), create_(create), failures_(failures) {
    // A row without an entry gets an empty path, so paths_ stays indexed by row and the caller is
    // asked only for files that the recovery data covers.
    for (size_t row = 0; row < recovery.setFiles().size(); ++row)
      paths_.push_back(recovery.EntryOf(row) >= 0 ? locate(recovery.setFiles()[row])
                                                  : std::string());
  }

  std::unique_ptr<par2::Source> Open(size_t file, const std::string&, std::string* error) override {
    const int row = recovery_.RowOf(file);
    if (row < 0) {
      if (error) *error = "not a file of the set";
      return nullptr;
    }
    return par2::OpenFileSource(paths_[row], error);
  }

  std::unique_ptr<par2::Sink> CreateRebuilt(size_t file, const std::string&,
                                            std::string* error) override {
    JobFailure failure;
    // Check passes a null create_, so this may run only during a repair. Unlike Open, a row of -1
    // goes through: the caller decides where such a file is written.
    OutputFile* made = (*create_)(recovery_.RowOf(file), &failure);
    if (!made) {
      // The library hands back only text, so the full failure is kept here for Repair to return.
      failures_.Keep(failure);
      if (error) *error = failure.what;
      return nullptr;
    }
    return SinkOnFile(*made, failures_);
  }

 private:
  const SetRecovery& recovery_;
  const SetRecovery::Create* create_;
  SinkFailures& failures_;
  std::vector<std::string> paths_;  // by row
};

}  // namespace

std::vector<std::string> FindRecoveryFiles(const std::string& prefix,
                                           const std::vector<std::string>& folders) {
  std::vector<std::string> paths;
  std::set<std::string> seen;
  for (const std::string& folder : folders) {
    std::vector<std::string> names;
    if (!platform::ListFolder(folder, &names)) continue;
    // Sorted folder by folder, so the result does not depend on the listing order and files of
    // earlier folders stay ahead.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (!IsRecoveryFileName(name, prefix) || !seen.insert(ChecksumNameKey(name)).second) continue;
      const std::string path = folder.empty() ? name : folder + "\\" + name;
      if (platform::IsDirectory(path)) continue;
      paths.push_back(path);
    }
  }
  return paths;
}

std::vector<std::string> FindSetRecoveryFiles(const std::string& setBase,
                                              const std::string& lastSegment) {
  std::vector<std::string> folders{FolderPartOfPath(setBase)};
  const std::string lastFolder = FolderPartOfPath(lastSegment);
  // The folders are compared as plain text. One folder spelled two ways is listed twice, but
  // FindRecoveryFiles drops the repeated names.
  if (lastFolder != folders.front()) folders.push_back(lastFolder);
  return FindRecoveryFiles(FileNameOfPath(setBase.c_str()), folders);
}

SetRecovery::SetRecovery() = default;
SetRecovery::~SetRecovery() = default;

bool SetRecovery::Read(const std::vector<std::string>& paths, std::vector<SetFile> setFiles,
                       JobFailure* failure) {
  sources_.clear();
  setFiles_ = std::move(setFiles);
  std::vector<par2::Source*> sources;
  std::string error;
  for (const std::string& path : paths) {
    std::unique_ptr<par2::Source> source = par2::OpenFileSource(path, &error);
    if (!source) continue;  // the others may hold what it would
    // Moving the unique_ptr afterwards leaves the object where it is, so this bare pointer stays
    // good.
    sources.push_back(source.get());
    sources_.push_back(std::move(source));
  }
  if (sources_.empty()) {
    *failure = Failure(kCannotReadRecovery, paths.empty() ? std::string() : paths.front());
    // The text is that of the last file that failed to open; with no paths nothing was tried and
    // the fixed words stand in.
    failure->reason = error.empty() ? "there are none" : error;
    return false;
  }
  // At least one source opened, so paths has a first element to name in the failure.
  if (!par2::ReadRecoverySet(sources, RecoveryExecutor(), &set_, &error)) {
    *failure = Failure(kCannotReadRecovery, paths.front());
    failure->reason = error;
    return false;
  }
  // Rows by folded name. Recovery files are left out, so a description that bears the name of one
  // matches no row.
  std::map<std::string, int> rows;
  for (size_t row = 0; row < setFiles_.size(); ++row) {
    if (setFiles_[row].kind != SetFileKind::RecoveryFile)
      rows[ChecksumNameKey(setFiles_[row].name)] = static_cast<int>(row);
  }
  rowOf_.assign(set_.files.size(), -1);
  entryOf_.assign(setFiles_.size(), -1);
  for (size_t entry = 0; entry < set_.files.size(); ++entry) {
    if (!set_.files[entry].described) continue;
    auto found = rows.find(ChecksumNameKey(set_.files[entry].description.name));
    // The first entry to claim a row keeps it, which holds the two tables one to one. If entries 0
    // and 3 both name row 0, entry 3 stays at -1 and counts as not the set's.
    if (found == rows.end() || entryOf_[found->second] >= 0) continue;
    rowOf_[entry] = found->second;
    entryOf_[found->second] = static_cast<int>(entry);
  }
  return true;
}

uint32_t SetRecovery::SharePercent() const {
  if (set_.totalSlices == 0) return 0;
  // Widened before the multiplication, and rounded down: 50 recovery slices for a set of 600 give
  // 5000 / 600 = 8.
  return static_cast<uint32_t>(uint64_t{set_.recovery.size()} * 100 / set_.totalSlices);
}

bool SetRecovery::Check(const Locate& locate, const std::vector<bool>& knownIntact,
                        par2::SetCheck* check, JobFailure* failure) {
  SinkFailures failures;
  RowStorage storage(*this, locate, nullptr, failures);
  par2::CheckOptions options;
  options.executor = RecoveryExecutor();
  // The caller's flags go by row and the library's by entry. A list that is not empty must reach
  // every row; entries without a row are never marked intact.
  if (!knownIntact.empty()) {
    options.knownIntact.assign(set_.files.size(), false);
    for (size_t entry = 0; entry < set_.files.size(); ++entry)
      options.knownIntact[entry] = rowOf_[entry] >= 0 && knownIntact[rowOf_[entry]];
  }
  std::string error;
  if (par2::CheckFiles(set_, storage, options, check, &error)) return true;
  *failure = Failure(kCannotReadRecovery);
  failure->reason = error;
  return false;
}

bool SetRecovery::Repair(const par2::SetCheck& check, const Locate& locate, const Create& create,
                         RecoveryRepair* repair, JobFailure* failure) {
  *repair = RecoveryRepair();
  // Refused before the caller is asked to create any file.
  if (!check.Repairable()) {
    *failure = ShortfallFailure(*this, check);
    return false;
  }
  SinkFailures failures;
  RowStorage storage(*this, locate, &create, failures);
  std::vector<par2::Source*> sources;
  // The library gets bare pointers while sources_ keeps ownership, so a Read must not run during
  // the repair.
  for (const auto& source : sources_) sources.push_back(source.get());
  par2::RepairOptions options;
  options.executor = RecoveryExecutor();
  options.memoryBudget = recoveryMemoryBudget;
  bool stopped = false;
  if (progress) {
    options.progress = [this, &stopped](uint64_t done, uint64_t total) {
      stopped = !progress(done, total);
      return !stopped;
    };
  }
  par2::RepairResult result;
  std::string error;
  if (!par2::Repair(set_, check, sources, storage, options, &result, &error)) {
    // The library returns false for a stop as for an error, so the cause is sorted out here: a
    // cancelled job first, then a failure kept while making or writing files, and the library's
    // own text last.
    if (stopped) {
      *failure = Failure(kJobCancelled);
    } else if (!failures.First(failure)) {
      *failure = Failure(kCannotRepair);
      failure->reason = error;
    }
    return false;
  }
  // A rebuilt file that is not the set's gets no row here, so rows can be shorter than the
  // library's list.
  for (size_t entry : result.rebuilt)
    if (rowOf_[entry] >= 0) repair->rows.push_back(static_cast<size_t>(rowOf_[entry]));
  std::sort(repair->rows.begin(), repair->rows.end());
  repair->slices = result.slicesRebuilt;
  return true;
}

std::vector<std::string> DamagedNames(const SetRecovery& recovery, const par2::SetCheck& check) {
  std::vector<std::pair<size_t, std::string>> named;  // by row; a file not of the set after all
  for (size_t entry = 0; entry < check.files.size(); ++entry) {
    if (check.files[entry].status == par2::FileStatus::Intact) continue;
    const int row = recovery.RowOf(entry);
    if (row >= 0)
      named.emplace_back(row, recovery.setFiles()[row].name);
    else
      named.emplace_back(SIZE_MAX, recovery.set().files[entry].description.name);
  }
  // SIZE_MAX puts files without a row last, and the stable sort keeps those in entry order.
  // Damaged entries with rows 4, -1 and 2 come out as row 2, row 4, then the one without a row.
  std::stable_sort(named.begin(), named.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (const auto& name : named) names.push_back(name.second);
  return names;
}

JobFailure ShortfallFailure(const SetRecovery& recovery, const par2::SetCheck& check) {
  size_t segments = 0;
  for (size_t entry = 0; entry < check.files.size(); ++entry) {
    const int row = recovery.RowOf(entry);
    if (check.files[entry].status != par2::FileStatus::Intact && row >= 0 &&
        recovery.setFiles()[row].kind == SetFileKind::Segment)
      ++segments;
  }
  const size_t damaged = check.damagedFiles;
  // The text says segments only when every damaged file is one: two segments and the checksum file
  // make "3 files".
  const char* noun = segments == damaged ? (damaged == 1 ? " segment" : " segments")
                                         : (damaged == 1 ? " file" : " files");
  JobFailure shortfall;
  shortfall.what = GroupedNumber(damaged) + noun + " damaged, " +
                   GroupedNumber(check.missingSlices) + " slices missing, " +
                   GroupedNumber(check.recoverySlices) +
                   " recovery slices available: cannot repair";
  shortfall.files = DamagedNames(recovery, check);
  return shortfall;
}

std::string GroupedNumber(uint64_t number) {
  std::string digits = std::to_string(number);
  // Goes from the right, so an inserted comma never shifts the places still to come: 1234567
  // becomes 1234,567 and then 1,234,567. Three digits or fewer skip the loop.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}
