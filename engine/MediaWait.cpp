/*
 * Polls the run's wait flag until it is cleared, and turns each way the wait can end into success
 * or a job failure.
 */
#include "engine/MediaWait.h"

#include <utility>

MediaWait WaitForMedia(JobHost& host, JobRun& run) {
  // A stop request is tested before the media offer, so a job with both ends as cancelled.
  if (host.StopRequested()) return MediaWait::Stopped;
  if (!host.OffersMediaChange()) return MediaWait::Abandoned;
  run.mediaWait = 1;
  while (run.mediaWait != 0) {
    host.Sleep(kMediaPollMilliseconds);
    if (host.StopRequested()) {
      // Lowered here too, since no wait is left for the flag to announce.
      run.mediaWait = 0;
      return MediaWait::Stopped;
    }
    if (!host.OffersMediaChange()) {  // the user declined
      run.mediaWait = 0;
      return MediaWait::Abandoned;
    }
  }
  return MediaWait::Ready;
}

bool AwaitMedia(JobHost& host, JobRun& run, JobFailure abandoned, JobFailure* failure) {
  switch (WaitForMedia(host, run)) {
    case MediaWait::Ready:
      return true;
    case MediaWait::Stopped:
      *failure = Failure(kJobCancelled);
      return false;
    case MediaWait::Abandoned:
      break;
  }
  *failure = std::move(abandoned);
  return false;
}
