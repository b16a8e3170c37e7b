#include "engine/PerformJob.h"

#include "engine/CopySegment.h"
#include "engine/Join.h"
#include "engine/Split.h"

JobResult PerformJob(const JobOptions& options, JobRun& run, JobHost& host) {
  // A set of raw pieces is never enciphered: its buffer needs no ciphered ring.
  const bool ciphered =
      options.cipher && (options.kind == JobKind::Join || options.variant == SetVariant::Headers);
  if (!AllocateTransferBuffer(run, ciphered ? options.cipher.get() : nullptr))
    return Stopped(Failure("Out of memory"));
  JobResult result =
      options.kind == JobKind::Split ? Split(options, run, host) : Join(options, run, host);
  run.buffer.Release();
  return result;
}
