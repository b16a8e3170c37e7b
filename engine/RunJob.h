// Running a split or a join as `job` describes it.
#pragma once

#include "engine/JobHost.h"
#include "engine/JobResult.h"

// Runs the job in `job` (split when `job.splitting` is 1, else join) and returns when it has
// finished or stopped. Allocates and frees the transfer buffer. A failure is reported through
// `host.ShowMessage()` as a notice before this returns.
JobResult PerformJob(JobHost& host);

// The job as the program runs it: PerformJob, then, for a finished job, the 10-second linger,
// then the end of the process with `job.instanceHandle` as exit code (0 for a stopped job).
[[noreturn]] void RunJob(JobHost& host);
