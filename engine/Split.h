// The split half of the job: the source into a segment set.
#pragma once

#include "engine/JobHost.h"
#include "engine/JobResult.h"

// Splits `job.sourcePath` into the set that `job` describes, in `job.outputFolder`. Needs the
// transfer buffer (and the key, when enciphering) in place. A failure is shown as a notice;
// what the split wrote is then removed as far as it is the job's own (see Split.cpp).
JobResult Split(JobHost& host);
