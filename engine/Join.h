// The join half of the job: a segment set back into its file.
#pragma once

#include "engine/JobHost.h"
#include "engine/JobOptions.h"
#include "engine/JobResult.h"
#include "engine/JobRun.h"

// What the join says of a set whose name this system would alter or cannot hold (Windows drops
// a trailing dot, opens a device for "CON"); the reason follows it.
constexpr char kNameNotUsable[] = "File name not usable on this system";

// Restores the file of the set at `options.setBase` into `options.outputFolder`, as the header
// in `options` names it, counting and titling its progress in `run` (whose transfer buffer must
// be allocated for `options.cipher`). The file is written under a temporary name and put in
// place only when complete, so a failed join never harms a file of the same name, and it
// replaces only what `options.replacing` allows of a file that holds the name then. A set whose
// payloads do not add up to the size its header keeps (the low 16 bits) is refused: it is not
// whole.
JobResult Join(const JobOptions& options, JobRun& run, JobHost& host);
