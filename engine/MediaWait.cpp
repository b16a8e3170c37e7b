#include "engine/MediaWait.h"

#include <utility>

#include "engine/JobState.h"

MediaWait WaitForMedia(JobHost& host) {
  if (host.StopRequested()) return MediaWait::Stopped;
  if (!host.OffersMediaChange()) return MediaWait::Abandoned;
  job.mediaWait = 1;
  while (job.mediaWait != 0) {
    host.Sleep(kMediaPollMilliseconds);
    if (host.StopRequested()) {
      job.mediaWait = 0;
      return MediaWait::Stopped;
    }
    if (!host.OffersMediaChange()) {  // the user declined
      job.mediaWait = 0;
      return MediaWait::Abandoned;
    }
  }
  return MediaWait::Ready;
}

bool AwaitMedia(JobHost& host, JobFailure abandoned, JobFailure* failure) {
  switch (WaitForMedia(host)) {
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
