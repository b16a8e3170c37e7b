// The sizing procedures that a window runs on its size field (1007, whole KB) and its count field
// (1012): the arithmetic of engine/Sizing.h on the layout that `job` holds, with the field writes
// and the notifications that the windows rely on (a write notifies the field's handler before it
// returns; `sourceReady` is the handlers' guard). The main window and the wizard's method page
// both use them.
#pragma once

#include <cstdint>

#include "engine/Sizing.h"
#include "ui/FieldView.h"

// The layout that `job` holds, and its replacement.
SegmentLayout JobLayout();
void SetJobLayout(const SegmentLayout& layout);
// LayoutProblem of the layout and the source size that `job` holds.
const char* JobLayoutProblem();

// A field's text as an unsigned number: leading blanks skipped, digits up to the first
// non-digit; empty, non-numeric and above 4,294,967,295 read as 0.
uint32_t ReadFieldNumber(const FieldView& view, int control);
void WriteFieldNumber(FieldView& view, int control, uint32_t value);

void SizeToCount(FieldView& view);
void CountToSize(FieldView& view);
// The preset's size in KB, or the whole source rounded up to KB (writing 1 into the count
// field) when the preset is larger than the source.
uint32_t PresetSize(FieldView& view, uint32_t presetIndex);
// The handlers of the size field, the count field and a preset choice. A preset leaves its index
// in `job.layoutPreset`; a count entry, and a size other than the preset's, set it to -1.
void ApplySizeEntry(FieldView& view);
void ApplyCountEntry(FieldView& view);
void ApplyPreset(FieldView& view, uint32_t presetIndex);
// Runs the size field's or the count field's handler when `control` is one of the two fields;
// false, doing nothing, for any other control. The windows route their field notifications here.
bool ApplyFieldEntry(FieldView& view, int control);
