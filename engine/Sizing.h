// Segment sizing: turning a segment size, a segment count or a preset into the layout of a split
// (`segmentSize`, `segmentCount`, `lastSegmentSize`). The functions are pure: a source size and
// an entry in, a `SegmentLayout` out. The command-line tool uses them directly; the windows run
// them through the handlers of their size and count fields (ui/SizingFields.h).
#pragma once

#include <cstdint>

#include "engine/SetLimits.h"

struct SizePreset {
  uint32_t kilobytes;     // the size; the labels only name it
  const char* mainLabel;  // the main window's preset list, the command line's --preset
};
// The presets, in the order of the main window's list and of the wizard's option buttons, whose
// labels are in the wizard's template.
constexpr int kPresetCount = 9;
extern const SizePreset kSizePresets[kPresetCount];

constexpr uint32_t kKilobyte = 1024;
constexpr uint32_t kMaxSegmentKilobytes = kMaxSegmentSize / kKilobyte;  // 3,906,250

// The largest source that a set can hold: 9999 segments of the largest size.
constexpr uint64_t kLargestSource = uint64_t{kMaxSegmentCount} * kMaxSegmentSize;
// Why a file of `fileSize` bytes cannot be split, or nullptr when it can. Every caller (the
// inspection, the split, the command-line tool) asks this one question and shows its answer.
const char* SourceSizeProblem(uint64_t fileSize);

// The layout of a split, as the job state holds it. lastSegmentSize 0: `segmentCount` segments
// of `segmentSize` bytes; otherwise `segmentCount` - 1 of them and one of `lastSegmentSize`.
struct SegmentLayout {
  uint32_t segmentSize = 0;
  uint32_t segmentCount = 0;
  uint32_t lastSegmentSize = 0;
  bool operator==(const SegmentLayout& other) const {
    return segmentSize == other.segmentSize && segmentCount == other.segmentCount &&
           lastSegmentSize == other.lastSegmentSize;
  }
};

// What the user chose: a preset (`value` its index), a size in KB, or a number of segments.
struct LayoutEntry {
  enum Kind { Preset, Size, Count };
  Kind kind = Preset;
  uint32_t value = 0;
};

// The bytes of a size entry of `kilobytes` KB. They saturate at 4,294,967,295 rather than wrap, so
// that every entry above the largest segment ends at the largest segment.
uint32_t SizeEntryBytes(uint32_t kilobytes);
// Segments of `segmentSize` bytes (1 or more; above `kMaxSegmentSize` it is lowered to that):
// as many as the source needs, even above 9999, the last one holding what is left.
SegmentLayout LayoutBySize(SourceSize sourceSize, uint32_t segmentSize);
// How many segments the size entry `kilobytes` (1 or more) cuts the source into, however many
// that is: the count of its `LayoutBySize`, before `LayoutOfEntry` lowers a count above 9999 to
// the layout of 9999 segments (and before the layout holds it in 32 bits).
uint64_t SegmentsOfSizeEntry(SourceSize sourceSize, uint32_t kilobytes);
// The smallest size entry in KB whose segments hold the source in at most `kMaxSegmentCount`
// (1 or more for a source of 1 byte or more).
uint32_t SmallestFittingKilobytes(SourceSize sourceSize);
// `segmentCount` segments (1 or more; above 9999 it is lowered to 9999): n - 1 equal segments and
// a last one with the remainder, or n equal ones when the remainder would be empty. A count whose
// segments would exceed `kMaxSegmentSize` is raised to the smallest count whose segments fit (for
// a source near `kLargestSource`, segments of `kMaxSegmentSize`).
SegmentLayout LayoutByCount(SourceSize sourceSize, uint32_t segmentCount);
// The size in KB of the segments that the preset `presetIndex` (below kPresetCount) cuts a source
// larger than itself into: its own, or the largest segment when it is larger than that (the DVD's
// 4,928,000 KB give segments of 3,906,250 KB). What the help shows for a preset.
uint32_t PresetSegmentKilobytes(uint32_t presetIndex);
// The size in KB that a preset puts into the size field: its own, or the whole source rounded up
// to KB when the preset is larger than the source (`*wholeSource` then says so).
uint32_t PresetKilobytes(SourceSize sourceSize, uint32_t presetIndex, bool* wholeSource);
// The layout that the windows' handlers leave after `entry`, starting from `current`: what the
// main window shows after the entry is typed or chosen. An entry that reads 0, and a preset
// outside the table, keep what `current` holds, as the handlers do.
SegmentLayout LayoutOfEntry(SourceSize sourceSize, const LayoutEntry& entry,
                            const SegmentLayout& current);

// Why `layout` cannot be written as the split of a source of `sourceSize` bytes, or nullptr when
// it can: a source too large, no segments, more than 9999, an empty payload, a segment above
// `kMaxSegmentSize`, or a layout that does not add up to the source size. The split and the
// windows ask before a split starts.
const char* LayoutProblem(SourceSize sourceSize, const SegmentLayout& layout);
