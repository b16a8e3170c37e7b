// A split's layout, derived as the main window derives it: the size field (1007) and the count
// field (1012) of a window held in memory, whose handlers run the sizing procedures.
#pragma once

#include "cli/Options.h"

// Sets `job.segmentSize`, `segmentCount` and `lastSegmentSize` for `job.sourceSize` from the
// layout choice in `options`: a preset chosen, a size typed or a count typed. Leaves
// `job.sourceReady` set, as after an inspection.
void DeriveLayout(const CliOptions& options);
