// What a split, a join or a whole job gives back to its caller.
#pragma once

#include <string>

enum class JobOutcome {
  Finished,  // every file is complete; the progress window shows "Finished"
  Stopped,   // the job stopped on a failure; the user has been told (a notice through the host)
};

struct JobResult {
  JobOutcome outcome = JobOutcome::Finished;
  std::string message;      // for Stopped: one line saying what went wrong, for a console
  bool unverified = false;  // a finished join found no checksum file to check the set with
};
