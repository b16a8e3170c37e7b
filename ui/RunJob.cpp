#include "ui/RunJob.h"

#include <cstdlib>
#include <string>

#include "engine/Cipher13.h"
#include "engine/JobRun.h"
#include "engine/PerformJob.h"
#include "ui/Actions.h"
#include "ui/JobState.h"
#include "ui/MessageWindow.h"
#include "ui/SizingFields.h"

namespace {

constexpr uint32_t kLingerMilliseconds = 10000;
constexpr uint32_t kStoppedExitCode = 0;

[[noreturn]] void EndProcess(uint32_t exitCode) {
  if (uiActions.endProcess) uiActions.endProcess(exitCode);
  std::abort();  // the action ends the process; nothing may go on after a job
}

}  // namespace

bool OptionsOfJob(JobOptions* options, JobFailure* failure) {
  JobOptions made;
  made.kind = job.splitting ? JobKind::Split : JobKind::Join;
  made.sourcePath = job.sourcePath;
  made.outputFolder = job.outputFolder;
  made.sourceSize = job.sourceSize;
  made.layout = JobLayout();
  made.variant = job.rebuildMethod == 1 ? SetVariant::RawPieces : SetVariant::Headers;
  made.removableMedia = job.removableMedia != 0;
  made.useDescription = job.useDescription != 0;
  made.description = job.description;
  if (job.encrypt) {
    made.cipher = MakeCipher13(job.encryptionString, job.defaultEncryptionString);
    if (!made.cipher) {
      *failure = Failure(kNoEncryptionString);
      return false;
    }
  }
  if (!job.splitting) {
    made.header = HeaderOfJob();
    made.setBase = job.segmentBase;
    // The file goes into the folder that the window shows, which may not be there yet (a named
    // folder, or one typed): the join makes it, as a split makes its own.
    made.createOutputFolder = true;
  }
  *options = std::move(made);
  return true;
}

void RunJob(View& owner, JobHost& host) {
  JobOptions options;
  JobResult result;
  JobRun run;
  if (!OptionsOfJob(&options, &result.failure)) {
    result.outcome = JobOutcome::Stopped;
  } else {
    result = PerformJob(options, run, host);
  }
  if (result.outcome != JobOutcome::Finished) {
    // The notice's texts stay here until the process ends: the progress window may still read
    // line 2 as the notice closes.
    const std::string name = job.splitting ? NameOfPath(job.sourcePath) : job.sourceName;
    const NoticeLines notice = FailureNotice(
        result.failure, (job.splitting ? "Not split: " : "Not restored: ") + name, name);
    ShowNoticeLines(owner, notice);
    EndProcess(kStoppedExitCode);
  }
  if (result.unverified) run.finishedNote.Publish(kNotVerified);
  host.Sleep(kLingerMilliseconds);
  EndProcess(static_cast<uint32_t>(job.instanceHandle));
}
