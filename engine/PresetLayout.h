// The layout of a preset for a set whose cipher stores more than the plain bytes: the sizing
// (Sizing.h) counts plain bytes, a medium holds the stored ones.
#pragma once

#include <cstdint>

#include "engine/SegmentCipher.h"
#include "engine/Sizing.h"

// The layout that the preset `presetIndex` gives a source of `sourceSize` bytes for a set with
// `cipher` (nullptr: plain). For a plain set, and a cipher that stores no more than the plain
// bytes (the 1.3 cipher), it is the windows' layout (LayoutOfEntry). Otherwise every segment
// file, record and tags counted, is no larger than the plain set's for that preset, so that it
// still fits the medium it is named for: one segment when the whole source fits, else segments
// of the largest payload that fits. Above 9999 segments, the layout of 9999, as for plain sets.
SegmentLayout PresetLayout(SourceSize sourceSize, uint32_t presetIndex,
                           const SegmentCipher* cipher);
