#include "app/Settings.h"
#include "cli/Commands.h"
#include "cli/ConsoleJob.h"
#include "cli/ConsoleText.h"
#include "engine/BatchFile.h"
#include "engine/ChecksumFile.h"
#include "engine/JobOptions.h"
#include "engine/PresetLayout.h"
#include "engine/RecoveryFiles.h"
#include "engine/SegmentFormat.h"
#include "engine/Sizing.h"
#include "engine/Utf8.h"
#include "platform/Console.h"
#include "platform/FileNames.h"
#include "platform/Files.h"

namespace {

// The inspection of a source: its path and size into `split`. False with `error` when the file
// cannot be split.
bool InspectSourceFile(const std::string& typed, JobOptions* split, std::string* error) {
  std::string path;
  if (!platform::ProgramPathFromConsole(typed, &path)) {
    *error = "the source's name holds a backslash, which the program cannot name: " + typed;
    return false;
  }
  // The set carries the name of the file that is split, not a spelling that the system alters.
  path = platform::OpenedFilePath(path);
  // As long as the windows' field and the settings file hold it.
  if (path.size() >= kSettingsSourcePathField) {
    *error = "the source's path is too long: " + Quoted(path);
    return false;
  }
  if (platform::IsDirectory(path)) {
    *error = Quoted(path) + " is a folder, not a file";
    return false;
  }
  platform::OsError failure;
  platform::File file = platform::File::Open(path, platform::OpenOptions(), &failure);
  uint64_t size = 0;
  if (!file.IsOpen() || !file.Size(&size, &failure)) {
    *error = "cannot open " + Quoted(path) + ": " + failure.message;
    return false;
  }
  if (size == 0) {
    *error = Quoted(path) + " is empty; there is nothing to split";
    return false;
  }
  if (const char* problem = SourceSizeProblem(size)) {
    *error = "cannot split " + Quoted(path) + ": " + problem;
    return false;
  }
  std::string name = FileNameOfPath(path.c_str());
  // The set's names are UTF-8: a header's name that is not is read back as Windows-1252, and
  // would no longer be the name that the checksum file records.
  if (!IsUtf8(name)) {
    *error = "the name " + QuotedName(name) +
             " is not UTF-8 text, which a set's file names must be; rename the file first";
    return false;
  }
  // The join refuses such a name (it could leave the output folder, or is no Windows name), so
  // a set made with it could never be joined.
  if (!IsPlainFileName(name.c_str())) {
    *error = "the name " + QuotedName(name) +
             " cannot be carried by a set: a set's file names hold no \":\" and no control "
             "characters";
    return false;
  }
  // A POSIX name can hold what Windows cannot: the set is made, but the user is told.
  if (const char* problem = platform::WindowsNameProblem(name)) {
    PrintWarning("a Windows receiver cannot restore the name " + QuotedName(name) + ": " + problem);
  }
  split->sourcePath = path;
  split->sourceSize = size;
  return true;
}

// False, with `error`, when the segments that a --size or --preset entry asks for would number
// more than a set holds. A window lowers such a size to the layout of 9999 segments; the tool
// refuses it, as segments larger than asked would not fit what they are cut for.
bool SizeFitsInASet(const JobOptions& split, const LayoutEntry& entry, std::string* error) {
  uint32_t kilobytes = entry.value;
  std::string asked = "segments of " + std::to_string(kilobytes) + " KB";
  if (entry.kind == LayoutEntry::Preset) {
    bool wholeSource = false;
    kilobytes = PresetKilobytes(split.sourceSize, entry.value, &wholeSource);
    asked = kSizePresets[entry.value].mainLabel + std::string(" segments of ") +
            std::to_string(kilobytes) + " KB";
  }
  const uint64_t needed = SegmentsOfSizeEntry(split.sourceSize, kilobytes);
  if (needed <= kMaxSegmentCount) return true;
  *error = "cannot split " + Quoted(split.sourcePath) + " into " + asked + ": it would take " +
           std::to_string(needed) + " segments, and a set holds at most " +
           std::to_string(kMaxSegmentCount) + "; the smallest --size that fits is " +
           std::to_string(SmallestFittingKilobytes(split.sourceSize)) + " KB";
  return false;
}

}  // namespace

int RunSplit(const CliOptions& options, const std::string& defaultString) {
  JobOptions split;
  split.kind = JobKind::Split;
  std::string error;
  if (!InspectSourceFile(options.file, &split, &error)) return PrintFailure(error);
  // More segments than bytes would leave some empty: say so, rather than what the layout makes
  // of it.
  if (options.layout.kind == LayoutEntry::Count && options.layout.value > split.sourceSize)
    return PrintFailure("cannot split " + Quoted(split.sourcePath) + " into " +
                        std::to_string(options.layout.value) + " segments: it holds only " +
                        std::to_string(split.sourceSize) +
                        (split.sourceSize == 1 ? " byte" : " bytes"));
  if (options.layout.kind != LayoutEntry::Count && !SizeFitsInASet(split, options.layout, &error))
    return PrintFailure(error);
  // The layout the main window would show after the same entry; the CLI's entries are never 0.
  split.layout = LayoutOfEntry(split.sourceSize, options.layout, SegmentLayout());
  if (const char* problem = LayoutProblem(split.sourceSize, split.layout))
    return PrintFailure("cannot split " + Quoted(split.sourcePath) + " this way: " + problem);
  // The count rule raises a count whose segments would not fit; the user asked for fewer.
  if (options.layout.kind == LayoutEntry::Count &&
      split.layout.segmentCount != options.layout.value)
    PrintWarning("--count " + std::to_string(options.layout.value) + " would make segments " +
                 "larger than " + std::to_string(kMaxSegmentSize) +
                 " bytes, the largest a set holds: " + Quoted(split.sourcePath) + " is cut into " +
                 std::to_string(split.layout.segmentCount) + " segments instead");

  // Room for "\" and a segment's name, whose prefix takes up to 16 bytes in UTF-8.
  const std::string prefix = SegmentPrefixOf(FileNameOfPath(split.sourcePath.c_str()).c_str());
  const size_t segmentNameRoom = 1 + SegmentName(prefix, 1).size();
  if (!ReadOutputFolder(options.outFolder, segmentNameRoom, &split.outputFolder, &error))
    return PrintFailure(error);
  split.variant = options.bat ? SetVariant::RawPieces : SetVariant::Headers;
  split.recoveryPercent = options.recoveryPercent;
  if (options.useDescription) {
    split.useDescription = true;
    split.description = options.description;
  }
  if (options.cipher &&
      !TakeSplitCipher(options.keyFile, options.cipher13, defaultString, &split.cipher, &error))
    return PrintFailure(error);
  // A preset's segments fit its medium with what the cipher stores beyond the plain bytes.
  if (options.layout.kind == LayoutEntry::Preset && split.cipher) {
    split.layout = PresetLayout(split.sourceSize, options.layout.value, split.cipher.get());
    if (const char* problem = LayoutProblem(split.sourceSize, split.layout))
      return PrintFailure("cannot split " + Quoted(split.sourcePath) + " this way: " + problem);
  }
  int status = RunConsoleJob(split, split.sourceSize);
  if (status == kExitDone) {
    const uint32_t count = split.layout.segmentCount;
    std::string checksums = QuotedName(ChecksumPath(prefix));
    std::string made =
        std::to_string(count) + (count == 1 ? " segment" : " segments") +
        (options.bat ? std::string(", ") + kBatchFileName : "") +
        (options.recoveryPercent ? ", the checksum file " : " and the checksum file ") + checksums;
    if (options.recoveryPercent)
      made += " and recovery files " + QuotedName(RecoveryNamePrefix(prefix) + kRecoveryExtension) +
              " and its volumes";
    PrintSummary("split " + Quoted(split.sourcePath) + " into " + made + " in " +
                 Quoted(split.outputFolder));
  }
  return status;
}
