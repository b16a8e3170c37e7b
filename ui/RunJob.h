// A job as the windows start it: its options made from the job state, the job run with the
// program's host, its failure shown as a notice, and the end of the process.
#pragma once

#include "engine/JobFailure.h"
#include "engine/JobHost.h"
#include "engine/JobOptions.h"
#include "ui/View.h"

// The progress window's line 2 after a join that found no checksum file beside the set.
constexpr char kNotVerified[] = "Not verified: the set has no checksum file";

// The options of the job that `job` describes, as the main window's Start and the wizard's
// Finish leave it: a split of `sourcePath` or a join of the set at `segmentBase`, with the 1.3
// cipher when Encrypt is ticked. False, with `failure`, when there is no encryption string.
bool OptionsOfJob(JobOptions* options, JobFailure* failure);

// Runs the job that `job` describes with `host`, whose notices are modal over `owner` (the
// hidden main window). A failure is shown as a notice, and once the user has closed it the
// process ends with 0; a finished job lingers 10 seconds (the progress window shows the end,
// and kNotVerified under it for a join that could not be checked), then the process ends with
// `job.instanceHandle`'s low 32 bits. The process ends through `uiActions.endProcess`.
[[noreturn]] void RunJob(View& owner, JobHost& host);
