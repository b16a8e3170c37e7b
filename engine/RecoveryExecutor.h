// Where the recovery files' work runs: the rounds of tasks of the PAR2 library (par2/Executor.h)
// for writing, checking and repairing a set's recovery data.
#pragma once

#include "par2/Executor.h"

// The executor that every job hands the PAR2 library: the rounds run on the one worker pool
// that the engine shares (WorkerPool.h), never on threads of their own.
par2::Executor RecoveryExecutor();
