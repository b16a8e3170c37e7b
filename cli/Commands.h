// The commands of `vlip`. Each makes the job's options from its own, runs it, and returns the
// exit status: 0 done, 1 failed (after one line "vlip: ..." on standard error).
#pragma once

#include <string>

#include "cli/Options.h"

// `defaultString` is the setting for an empty encryption string (Vlip.ini).
int RunSplit(const CliOptions& options, const std::string& defaultString);
int RunJoin(const CliOptions& options, const std::string& defaultString);
int RunInfo(const CliOptions& options);
int RunVerify(const CliOptions& options);
int RunRepair(const CliOptions& options);
