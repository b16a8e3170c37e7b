#include "cli/Commands.h"
#include "cli/ConsoleJob.h"
#include "cli/ConsoleText.h"
#include "cli/SetHeader.h"
#include "engine/JobState.h"
#include "engine/SegmentFormat.h"
#include "platform/Files.h"

int RunJoin(const CliOptions& options) {
  std::string error;
  if (!ReadSetHeader(options.file, &error)) return PrintFailure(error);
  std::string folder;
  if (!ReadOutputFolder(options.outFolder, 1 + std::string(job.sourceName).size(), &folder, &error))
    return PrintFailure(error);
  if (!platform::IsDirectory(folder))
    return PrintFailure("the output folder " + Shown(folder) + " does not exist");
  // The console offers no media change: a segment that is missing or cannot be read is
  // reported before anything is written, rather than waited for.
  for (uint32_t number = 1; number <= job.segmentCount; ++number) {
    platform::OsError failure;
    if (!platform::File::Open(SegmentPath(job.segmentBase, number), platform::OpenOptions(),
                              &failure)
             .IsOpen())
      return PrintFailure("cannot open segment " + std::to_string(number) + " of " +
                          std::to_string(job.segmentCount) + ": " +
                          Shown(SegmentPath(job.segmentBase, number)) + ": " + failure.message);
  }
  job.splitting = 0;
  job.sourceReady = 1;
  if (options.cipher && !TakeEncryptionString(options.keyFile, &error)) return PrintFailure(error);
  return RunConsoleJob();
}
