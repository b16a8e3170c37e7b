#include <cstdio>

#include "cli/Commands.h"
#include "cli/ConsoleJob.h"
#include "cli/ConsoleText.h"
#include "cli/SegmentSearch.h"
#include "cli/SetHeader.h"
#include "cli/SetPayloads.h"
#include "engine/JobState.h"
#include "engine/Join.h"
#include "engine/SegmentFormat.h"
#include "platform/Console.h"
#include "platform/FileNames.h"
#include "platform/Files.h"

int RunJoin(const CliOptions& options) {
  std::string error;
  if (!SetSegmentFolders(options.segmentFolders, &error) || !ReadSetHeader(options.file, &error))
    return PrintFailure(error);
  // As in the windows, a description that the header does not flag for showing is not shown.
  if (!job.useDescription) job.description[0] = '\0';
  // Before any look at the output folder: on Windows "CON" exists there, as a device.
  if (const char* problem = platform::LocalNameProblem(job.sourceName))
    return PrintFailure(std::string(kNameNotUsable) + ": " + job.sourceName + ": " + problem);
  std::string folder;
  if (!ReadOutputFolder(options.outFolder, 0, &folder, &error)) return PrintFailure(error);
  // The restored path is the folder, "\" and the set's file name, which may be long itself.
  const size_t nameLength = std::string(job.sourceName).size();
  const size_t pathLength = folder.size() + 1 + nameLength;
  if (pathLength >= sizeof job.outputFolder)
    return PrintFailure("the file name in the set (" + std::to_string(nameLength) +
                        " characters) is too long to restore in " + Shown(folder) +
                        ": the path would have " + std::to_string(pathLength) +
                        " characters, at most " + std::to_string(sizeof job.outputFolder - 1) +
                        " are possible");
  if (!platform::IsDirectory(folder))
    return PrintFailure("the output folder " + Shown(folder) + " does not exist");
  // As other tools that restore files do, an existing file is replaced only when asked; a
  // symbolic link, even a dangling one, is there too.
  std::string restored = folder + "\\" + job.sourceName;
  if (platform::NameTaken(restored) && !options.force)
    return PrintFailure(Shown(restored) + " already exists; give --force to replace it");
  // Without a terminal nobody can answer a media change: a segment that is missing or cannot be
  // read is reported before anything is written, rather than waited for. At a terminal the
  // job asks for it when it comes to it.
  uint64_t payloads = 0;
  if (!SumPayloads(&payloads, &error)) {
    if (!platform::StandardInputIsTerminal()) return PrintFailure(error);
    payloads = 0;
  }
  job.verifyChecksum = options.verify ? 1 : 0;
  job.splitting = 0;
  job.sourceReady = 1;
  if (options.cipher && !TakeEncryptionString(options.keyFile, &error)) return PrintFailure(error);
  bool unverified = false;
  int status = RunConsoleJob(payloads, &unverified);
  if (status == kExitDone && unverified && options.verify && CurrentVerbosity() != Verbosity::Quiet)
    std::fprintf(stderr,
                 "vlip: the set has no checksum file %s: the restored file was not verified\n",
                 Shown(ChecksumOnDisk()).c_str());
  if (status == kExitDone)
    PrintSummary("restored " + Shown(restored) +
                 (!options.verify ? ", not verified (--no-verify)"
                  : unverified    ? ", not verified: the set has no checksum file"
                                  : ", verified against " + Shown(ChecksumOnDisk())));
  return status;
}
