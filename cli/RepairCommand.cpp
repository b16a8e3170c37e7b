// `vlip repair SEGMENT`: the set's missing and damaged files rebuilt in place from its recovery
// files, each as a new complete file renamed into place; intact files are never written.
#include <cstdio>
#include <memory>

#include "cli/Commands.h"
#include "cli/ConsoleHost.h"
#include "cli/ConsoleText.h"
#include "cli/SegmentSearch.h"
#include "cli/SetHeader.h"
#include "engine/FirstSegment.h"
#include "engine/JobRun.h"
#include "engine/RecoveryFiles.h"
#include "engine/SegmentFormat.h"
#include "engine/SetCheck.h"
#include "engine/SetLimits.h"
#include "engine/SetRecovery.h"
#include "platform/Console.h"

namespace {

// The file beside the set that receives a rebuilt file which is not the set's: thrown away.
constexpr char kScratchExtension[] = ".rebuilt";

// Where the file of `file` lies: where the set's files are found, or beside the chosen segment.
std::string Located(const SetFile& file) {
  return FindSegment(file.path);
}

// The folders where the set's files may lie: the chosen segment's, then each --segments-from.
std::vector<std::string> SetFolders(const std::string& base,
                                    const std::vector<std::string>& typed) {
  std::vector<std::string> folders{FolderPartOfPath(base)};
  for (const std::string& folder : typed) {
    std::string path;
    if (FolderFromConsole(folder, false, &path)) folders.push_back(path);
  }
  return folders;
}

// What one damaged or missing file lacks, in a line.
void PrintFileDamage(const std::string& name, const par2::FileCheck& file) {
  if (file.status == par2::FileStatus::Missing)
    std::printf("%s: missing\n", Printable(name).c_str());
  else
    std::printf("%s: damaged, %s of %s slices lost\n", Printable(name).c_str(),
                GroupedNumber(file.missingSlices).c_str(),
                GroupedNumber(file.goodSlices.size()).c_str());
}

// What each damaged or missing file of `check` lacks, in the set's order, then the files that
// the recovery data covers beside the set's.
void PrintDamage(const SetRecovery& recovery, const par2::SetCheck& check) {
  for (size_t row = 0; row < recovery.setFiles().size(); ++row) {
    const int entry = recovery.EntryOf(row);
    if (entry >= 0 && check.files[entry].status != par2::FileStatus::Intact)
      PrintFileDamage(recovery.setFiles()[row].name, check.files[entry]);
  }
  for (size_t entry = 0; entry < check.files.size(); ++entry) {
    if (recovery.RowOf(entry) < 0 && check.files[entry].status != par2::FileStatus::Intact)
      PrintFileDamage(recovery.set().files[entry].description.name, check.files[entry]);
  }
}

// The rebuilt files, each put where its file lies (replacing the damaged one) or, for one that
// was missing, where the set's rule puts it (never replacing a file that appeared meanwhile).
bool PutInPlace(const std::vector<std::unique_ptr<OutputFile>>& rebuilt,
                const std::vector<bool>& existed, JobFailure* failure) {
  for (size_t i = 0; i < rebuilt.size(); ++i) {
    if (!rebuilt[i] || !rebuilt[i]->IsOpen()) continue;
    if (!(existed[i] ? rebuilt[i]->Keep(failure) : rebuilt[i]->KeepAsNew(failure))) return false;
  }
  return true;
}

// The set's segments against the checksum file's lines, when the set has a header and a readable
// checksum file: the rebuilt ones too are then checked by a second, independent digest. False,
// with `error`, when a segment does not match.
bool MatchesChecksumFile(const std::string& chosen, const std::vector<size_t>& rows,
                         const SetRecovery& recovery, std::string* error) {
  InspectedSet set;
  std::string unused;
  if (!ReadSetHeader(chosen, &set, &unused)) return true;
  SetDigests expected;
  JobFailure failure;
  if (ReadChecksumFile(FindChecksumFile(set.base), SegmentPrefixOf(set.sourceName.c_str()),
                       set.sourceName.c_str(), set.header.segmentCount, &expected,
                       &failure) != ChecksumFound::Read)
    return true;
  for (size_t row : rows) {
    const SetFile& file = recovery.setFiles()[row];
    if (file.kind != SetFileKind::Segment || file.number > expected.segments.size()) continue;
    platform::Sha256Digest digest;
    platform::OsError os;
    if (!DigestOfFile(Located(file), &digest, &os) ||
        digest != expected.segments[file.number - 1]) {
      *error = "the rebuilt " + QuotedName(file.name) + " does not match the checksum file";
      return false;
    }
  }
  return true;
}

// The repair itself, with interrupts caught by the caller.
int Repair(const CliOptions& options) {
  std::string error;
  std::string chosen;
  if (!SetSegmentFolders(options.segmentFolders, &error) ||
      !SegmentPathFromConsole(options.file, &chosen, &error))
    return PrintFailure(error);
  const std::string base = chosen.substr(0, chosen.size() - kNumberAndExtension);
  const std::string prefix = FileNameOfPath(base.c_str());
  const std::vector<std::string> paths =
      FindRecoveryFiles(prefix, SetFolders(base, options.segmentFolders));
  if (paths.empty())
    return PrintFailure("the set has no recovery files " +
                        QuotedName(RecoveryNamePrefix(prefix) + "*" + kRecoveryExtension) +
                        " beside it: it cannot be repaired");
  // The recovery files name the set's files; any segment of the rule's names is taken, so that a
  // set whose first segment is lost (and with it its header and count) is repaired too.
  SetRecovery recovery;
  JobFailure failure;
  if (!recovery.Read(paths, SetFilesOfBase(base, kMaxSegmentCount, SetVariant::RawPieces),
                     &failure))
    return PrintFailure(failure);

  par2::SetCheck check;
  if (!recovery.Check(Located, {}, &check, &failure)) return PrintFailure(failure);
  if (check.Intact()) {
    std::printf("All %s files that the recovery files cover are intact: nothing to repair.\n",
                GroupedNumber(check.files.size()).c_str());
    return EndStandardOutput();
  }
  PrintDamage(recovery, check);
  std::fflush(stdout);
  if (!check.Repairable()) return PrintFailure(ShortfallFailure(recovery, check));

  // Each rebuilt file is a new one beside the place it takes, under a partial name of its own.
  const std::vector<SetFile>& rows = recovery.setFiles();
  std::vector<std::unique_ptr<OutputFile>> rebuilt(rows.size() + 1);
  std::vector<bool> existed(rows.size() + 1, false);
  const SetRecovery::Create create = [&](int row, JobFailure* made) -> OutputFile* {
    const size_t slot = row >= 0 ? static_cast<size_t>(row) : rows.size();
    bool found = false;
    const std::string target =
        row >= 0 ? FindSegment(rows[row].path, &found) : NameBesideSet(base, kScratchExtension);
    existed[slot] = found;
    // A rebuilt file of the set gets the permissions of the one it replaces, a missing one
    // those of the first segment, as the set's files were made alike.
    const uint32_t permissions =
        row < 0 ? platform::kDefaultPermissions
                : platform::PermissionsOf(found ? target : FindSegment(SegmentPath(base, 1)));
    rebuilt[slot] = std::make_unique<OutputFile>();
    if (!rebuilt[slot]->Create(target, platform::kAttributeNormal, permissions, made,
                               platform::Access::ReadWrite))
      return nullptr;
    return rebuilt[slot].get();
  };
  ConsoleHost host(platform::StandardErrorIsTerminal() && CurrentVerbosity() != Verbosity::Quiet, 0,
                   false);
  JobRun run;
  run.title.Publish("Repairing ", prefix);
  host.StartProgress(run);
  recovery.progress = [&](uint64_t done, uint64_t total) {
    run.bytesDone = done;
    run.progressPercent = total ? static_cast<uint32_t>(done * 99 / total) : 0;
    return !host.StopRequested();
  };
  RecoveryRepair repair;
  const bool repaired = recovery.Repair(check, Located, create, &repair, &failure);
  host.StopProgress(repaired);
  // An interrupt is said once, by the caller.
  if (!repaired) return platform::InterruptSignal() ? kExitFailed : PrintFailure(failure);
  rebuilt.back().reset();  // a file that is not the set's goes
  if (!PutInPlace(rebuilt, existed, &failure)) return PrintFailure(failure);

  std::string names;
  for (size_t row : repair.rows) names += (names.empty() ? "" : ", ") + Printable(rows[row].name);
  std::printf("Rebuilt %s from %s recovery slices.\n", names.c_str(),
              GroupedNumber(repair.slices).c_str());
  // The set as it now lies: the rebuilt files against the recovery files again where they now
  // lie (the intact ones were read a moment ago and never written), and the rebuilt segments
  // against the checksum file.
  std::vector<bool> intact(rows.size(), false);
  for (size_t row = 0; row < rows.size(); ++row) {
    const int entry = recovery.EntryOf(row);
    intact[row] = entry >= 0 && check.files[entry].status == par2::FileStatus::Intact;
  }
  par2::SetCheck after;
  if (!recovery.Check(Located, intact, &after, &failure)) return PrintFailure(failure);
  if (!after.Intact()) {
    PrintDamage(recovery, after);
    return PrintFailure("the set is still damaged after the repair");
  }
  if (!MatchesChecksumFile(chosen, repair.rows, recovery, &error)) return PrintFailure(error);
  std::printf("All %s files that the recovery files cover are intact.\n",
              GroupedNumber(after.files.size()).c_str());
  return EndStandardOutput();
}

}  // namespace

int RunRepair(const CliOptions& options) {
  // An interrupt stops the repair, which then takes back its partial files.
  platform::CatchInterrupts();
  const int status = Repair(options);
  platform::ReleaseInterrupts();
  if (int signalNumber = platform::InterruptSignal()) {
    PrintFailure("interrupted");
    return kExitSignalBase + signalNumber;
  }
  return status;
}
