// What a split or a join gives back to its caller.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/JobFailure.h"

enum class JobOutcome {
  Finished,  // every file is complete; the progress window shows "Finished"
  Stopped,   // the job stopped on `failure` and took back what was its own
};

struct JobResult {
  JobOutcome outcome = JobOutcome::Finished;
  JobFailure failure;       // for Stopped: what went wrong
  bool unverified = false;  // a finished join found no checksum file to check the set with
  // A finished join that rebuilt segments from the set's recovery files: their names, in order.
  std::vector<std::string> rebuiltSegments;
};

// The Stopped result of `failure`.
inline JobResult Stopped(JobFailure failure) {
  JobResult result;
  result.outcome = JobOutcome::Stopped;
  result.failure = std::move(failure);
  return result;
}
