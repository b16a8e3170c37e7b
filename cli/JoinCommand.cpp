#include "cli/Commands.h"
#include "cli/ConsoleJob.h"
#include "cli/ConsoleText.h"
#include "cli/SegmentSearch.h"
#include "cli/SetHeader.h"
#include "cli/SetPayloads.h"
#include "engine/FirstSegment.h"
#include "engine/JobOptions.h"
#include "engine/Join.h"
#include "engine/RecoveryFiles.h"
#include "engine/SegmentFormat.h"
#include "engine/SetLimits.h"
#include "engine/SetRecovery.h"
#include "platform/Console.h"
#include "platform/FileNames.h"
#include "platform/Files.h"

namespace {

// Where the set's checksum file lies, as the join looks for it.
std::string ChecksumOnDisk(const InspectedSet& set) {
  return FindChecksumFile(set.base);
}

// Whether recovery files lie beside the set, where the join looks for them when a segment is
// lost: in the set's folder or where its last segment is found.
bool HasRecoveryFiles(const InspectedSet& set) {
  return !FindSetRecoveryFiles(set.base,
                               FindSegment(SegmentPath(set.base, set.header.segmentCount)))
              .empty();
}

// "a, b and c".
std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + Printable(names[i]);
  return list;
}

}  // namespace

int RunJoin(const CliOptions& options, const std::string& defaultString) {
  std::string error;
  InspectedSet set;
  if (!SetSegmentFolders(options.segmentFolders, &error) ||
      !ReadSetHeader(options.file, &set, &error))
    return PrintFailure(error);
  JobOptions join;
  join.kind = JobKind::Join;
  join.header = set.header;
  join.setBase = set.base;
  // As in the windows, a description that the header does not flag for showing is not shown.
  if (set.header.useDescription) join.description = DescriptionOf(set.header);
  // Before any look at the output folder: on Windows "CON" exists there, as a device.
  if (const char* problem = platform::LocalNameProblem(set.sourceName)) {
    JobFailure failure = Failure(kNameNotUsable, set.sourceName);
    failure.reason = problem;
    return PrintFailure(failure);
  }
  if (!ReadOutputFolder(options.outFolder, 0, &join.outputFolder, &error))
    return PrintFailure(error);
  const std::string& folder = join.outputFolder;
  // The restored path is the folder, "\" and the set's file name, which may be long itself.
  const size_t nameLength = set.sourceName.size();
  const size_t pathLength = folder.size() + 1 + nameLength;
  if (pathLength > kLongestJobPath)
    return PrintFailure("the file name in the set (" + std::to_string(nameLength) +
                        " characters) is too long to restore in " + Quoted(folder) +
                        ": the path would have " + std::to_string(pathLength) +
                        " characters, at most " + std::to_string(kLongestJobPath) +
                        " are possible");
  if (!platform::IsDirectory(folder))
    return PrintFailure(platform::Exists(folder)
                            ? "--out " + Quoted(folder) + " is not a folder"
                            : "the output folder " + Quoted(folder) + " does not exist");
  // As other tools that restore files do, an existing file is replaced only when asked; a
  // symbolic link, even a dangling one, is there too.
  std::string restored = folder + "\\" + set.sourceName;
  if (platform::NameTaken(restored) && !options.force)
    return PrintFailure(Quoted(restored) + " already exists; give --force to replace it");
  // Without a terminal nobody can answer a media change: a segment that is missing or cannot be
  // read is reported before anything is written, rather than waited for, unless recovery files
  // beside the set can rebuild it. At a terminal the job asks for it when it comes to it.
  uint64_t payloads = 0;
  const bool measured = SumPayloads(set, &payloads, &error);
  if (!measured && !platform::StandardInputIsTerminal() && !HasRecoveryFiles(set))
    return PrintFailure(error);
  if (!measured) payloads = 0;
  const bool sealed = set.kind == SetKind::Sealed;
  if (sealed && set.sealedProblem)
    return PrintFailure(Failure(set.sealedProblem, set.firstSegment));
  // The set says that it is enciphered; the string is asked for only when the user says so.
  if (sealed && !options.cipher)
    return PrintFailure(Quoted(set.firstSegment) + " begins an enciphered set (" + set.variant +
                        "): join it with --decrypt and its encryption string");
  if (options.cipher && !TakeJoinCipher(options.keyFile, set, defaultString, &join.cipher, &error))
    return PrintFailure(error);
  join.verifyChecksum = options.verify;
  // A file that takes the name while the join runs is as much the user's as one found here.
  join.replacing = options.force ? Replacing::Anything : Replacing::Nothing;
  bool unverified = false;
  std::vector<std::string> rebuilt;
  int status = RunConsoleJob(join, payloads, &unverified, &rebuilt);
  if (status == kExitDone && unverified && options.verify)
    PrintWarning("the set has no checksum file " + Quoted(ChecksumOnDisk(set)) +
                 ": the restored file was not verified");
  // The set itself stays as it was: the user is told that it needs a repair.
  if (status == kExitDone && !rebuilt.empty())
    PrintWarning(NameList(rebuilt) + (rebuilt.size() == 1 ? " was" : " were") +
                 " damaged or missing and rebuilt from the recovery files for this join; "
                 "vlip repair mends the set");
  if (status == kExitDone)
    PrintSummary("restored " + Quoted(restored) +
                 (sealed            ? ", every byte authenticated with the encryption string"
                  : !options.verify ? ", not verified (--no-verify)"
                  : unverified      ? ", not verified: the set has no checksum file"
                                    : ", verified against " + Quoted(ChecksumOnDisk(set))) +
                 (rebuilt.empty() ? std::string()
                                  : "; rebuilt " + NameList(rebuilt) + " from the recovery files"));
  return status;
}
