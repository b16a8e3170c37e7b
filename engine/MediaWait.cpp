#include "engine/MediaWait.h"

#include "engine/JobState.h"

void WaitForMedia(JobHost& host) {
  job.mediaWait = 1;
  while (job.mediaWait != 0) host.Sleep(kMediaPollMilliseconds);
}
