// The job's side of the media-ready handshake with the progress window.
#pragma once

#include "engine/JobFailure.h"
#include "engine/JobHost.h"
#include "engine/JobRun.h"

constexpr uint32_t kMediaPollMilliseconds = 1000;

enum class MediaWait {
  Ready,      // the user confirmed "Media Ready?"
  Abandoned,  // the host offers no media change; the job must stop with a failure
  Stopped,    // the host asked the job to stop (JobHost::StopRequested); it stops as cancelled
};

// Raises `run.mediaWait` and sleeps in steps of one second until the progress window has
// cleared it (the user confirmed "Media Ready?"). Waits for nothing, and says so, when the host
// offers no media change or asks the job to stop, before the wait or after any of its sleeps.
[[nodiscard]] MediaWait WaitForMedia(JobHost& host, JobRun& run);
// WaitForMedia as a step of a job: true once the medium is ready; otherwise false, with
// `*failure` the job's cancellation when the host asked it to stop, or `abandoned` when no media
// change can come.
[[nodiscard]] bool AwaitMedia(JobHost& host, JobRun& run, JobFailure abandoned,
                              JobFailure* failure);
