// Running a split or a join as its options describe it.
#pragma once

#include "engine/JobHost.h"
#include "engine/JobOptions.h"
#include "engine/JobResult.h"
#include "engine/JobRun.h"

// Runs the job that `options` describes (a split or a join) with `run` as its run record and
// returns when it has finished or stopped. Allocates `run`'s transfer buffer for the job and
// frees it at the end. A failure is given back in the result; nothing is shown of it.
JobResult PerformJob(const JobOptions& options, JobRun& run, JobHost& host);
