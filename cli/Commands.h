// The commands of `vlip`. Each fills `job` as the windows would, runs it, and returns the
// exit status: 0 done, 1 failed (after one line "vlip: ..." on standard error).
#pragma once

#include "cli/Options.h"

int RunSplit(const CliOptions& options);
int RunJoin(const CliOptions& options);
int RunInfo(const CliOptions& options);
int RunVerify(const CliOptions& options);
