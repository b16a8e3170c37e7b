// Segment sizing: turning a segment size, a segment count or a preset into the layout
// (`segmentSize`, `segmentCount`, `lastSegmentSize`) of `job`. The procedures read and write
// the size field (1007, whole KB) and the count field (1012) of the view they are given.
#pragma once

#include <cstdint>

#include "engine/FieldView.h"

struct SizePreset {
  uint32_t kilobytes;
  const char* mainLabel;    // the main window's preset list
  const char* wizardLabel;  // the wizard's option buttons
};
constexpr int kPresetCount = 9;
extern const SizePreset kSizePresets[kPresetCount];

// A field's text as an unsigned number: leading blanks skipped, digits up to the first
// non-digit; empty, non-numeric and above 4,294,967,295 read as 0.
uint32_t ReadFieldNumber(const FieldView& view, int control);
void WriteFieldNumber(FieldView& view, int control, uint32_t value);

void SizeToCount(FieldView& view);
void CountToSize(FieldView& view);
// The preset's size in KB, or the whole source rounded up to KB (writing 1 into the count
// field) when the preset is larger than the source.
uint32_t PresetSize(FieldView& view, uint32_t presetIndex);
// The handlers of the size field, the count field and a preset choice.
void ApplySizeEntry(FieldView& view);
void ApplyCountEntry(FieldView& view);
void ApplyPreset(FieldView& view, uint32_t presetIndex);

// Why the split layout in `job` cannot be written, or nullptr when it can: a source of 4 GiB
// or more, no segments, more than 9999, an empty payload, or one that does not add up to the
// source size. The split and the windows ask before a split starts.
const char* LayoutProblem();
