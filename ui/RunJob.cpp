#include "ui/RunJob.h"

#include <cstdlib>
#include <string>

#include "engine/Cipher13.h"
#include "engine/JobRun.h"
#include "engine/PerformJob.h"
#include "engine/PresetLayout.h"
#include "engine/SealedSegmentCipher.h"
#include "engine/SegmentFormat.h"
#include "engine/Text.h"
#include "platform/Wipe.h"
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

bool SealedStringMissing(const View& view, int control, uint32_t rebuildMethod) {
  const bool sealed =
      job.splitting ? job.encrypt && rebuildMethod == 0 && !job.encryptWith13 : job.sealedSet != 0;
  if (!sealed) return false;
  std::string text = view.FieldText(control);
  const bool empty = text.empty();
  platform::Wipe(&text);
  return empty;
}

void TakeEncryptionString(const View& view, int control, size_t capacity) {
  std::string text = view.FieldText(control);
  CopyText(job.encryptionString, capacity, text.c_str());
  platform::Wipe(&text);
}

namespace {

// The cipher of the job: for a split with Encrypt, of a set with headers (raw pieces are never
// enciphered), a new sealed set's or the 1.3 cipher's; for a join, a sealed set's own or, with
// Encrypt, the 1.3 cipher. False, with `failure`, when it cannot be made.
std::shared_ptr<SegmentCipher> CipherOf(const JobOptions& options, const std::string& string,
                                        JobFailure* failure) {
  if (options.kind == JobKind::Split) {
    return job.encryptWith13 ? MakeCipher13(string, job.defaultEncryptionString)
                             : NewSealedSetCipher(string, failure);
  }
  if (job.sealedSet) return OpenSealedSetCipher(string, SegmentPath(options.setBase, 1), failure);
  return MakeCipher13(string, job.defaultEncryptionString);
}

bool CipherOfJob(const JobOptions& options, std::shared_ptr<SegmentCipher>* cipher,
                 JobFailure* failure) {
  const bool wanted = options.kind == JobKind::Split
                          ? job.encrypt && options.variant == SetVariant::Headers
                          : job.encrypt || job.sealedSet;
  if (!wanted) return true;
  std::string string;
  string.reserve(sizeof job.encryptionString);
  string = job.encryptionString;
  *cipher = CipherOf(options, string, failure);
  platform::Wipe(&string);
  if (!*cipher && !failure->Failed()) *failure = Failure(kNoEncryptionString);
  return *cipher != nullptr;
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
  if (job.splitting) made.recoveryPercent = job.recoveryPercent;
  made.useDescription = job.useDescription != 0;
  made.description = job.description;
  if (!job.splitting) {
    made.header = HeaderOfJob();
    made.setBase = job.segmentBase;
    // The file goes into the folder that the window shows, which may not be there yet (a named
    // folder, or one typed): the join makes it, as a split makes its own.
    made.createOutputFolder = true;
  }
  const bool ciphered = CipherOfJob(made, &made.cipher, failure);
  // The job has the key now (or none can be made): the string is not kept.
  platform::Wipe(job.encryptionString, sizeof job.encryptionString);
  if (!ciphered) return false;
  // A preset's segments still fit its medium with what the cipher stores beyond the payload.
  if (made.kind == JobKind::Split && made.cipher && job.layoutPreset >= 0)
    made.layout =
        PresetLayout(made.sourceSize, static_cast<uint32_t>(job.layoutPreset), made.cipher.get());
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
  // A join that rebuilt segments says which, and that the set itself is still damaged; once the
  // user has read it the process ends without the linger.
  if (!result.rebuiltSegments.empty()) {
    static NoticeLines notice;  // read by the window until the process ends
    notice = RebuiltNotice(result.rebuiltSegments);
    ShowNoticeLines(owner, notice);
  } else {
    host.Sleep(kLingerMilliseconds);
  }
  EndProcess(static_cast<uint32_t>(job.instanceHandle));
}
