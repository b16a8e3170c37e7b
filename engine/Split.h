// The split half of the job: the source into a segment set.
#pragma once

#include "engine/JobHost.h"
#include "engine/JobOptions.h"
#include "engine/JobResult.h"
#include "engine/JobRun.h"

// Splits `options.sourcePath` into the set that `options` describes, in `options.outputFolder`,
// counting and titling its progress in `run` (whose transfer buffer must be allocated for
// `options.cipher`). A failure stops the split; what it wrote is then removed as far as it is
// the job's own (see Split.cpp), and the result carries the failure.
JobResult Split(const JobOptions& options, JobRun& run, JobHost& host);
