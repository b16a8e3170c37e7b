/*
 * Holds the one job state; its atomics forbid assignment, so a reset reconstructs it in place.
 */
#include "engine/JobState.h"

#include <new>

JobState job;

void ResetJobState() {
  job.~JobState();
  new (&job) JobState();
}
