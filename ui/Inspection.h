// Source inspection: deciding whether the chosen file is a source to split or a segment of a set
// to join, and loading the job state and the asking window from it.
#pragma once

#include "ui/View.h"

// Inspects `job.sourcePath` and fills `job` and `view` from it: a path whose last four
// characters, lowered, are ".vlp" is a segment of a set (the set's first segment is found beside
// it and its header read); anything else is a source to split (its size recorded, the output
// field reset to the desktop folder and the selected preset applied). On success `sourceReady`
// is 1 and `splitting` gives the mode. A source that cannot be opened or is empty is ignored; a
// missing first segment, a source of 4 GiB or more and a header that cannot be joined safely are
// reported through `view.ShowMessage()` and change nothing else.
void InspectSource(View& view);
