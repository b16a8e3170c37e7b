#include "ui/SizingFields.h"

#include <string>

#include "resources/resource.h"
#include "ui/JobState.h"

namespace {

constexpr uint64_t kMaxNumber = 0xFFFFFFFFu;

}  // namespace

SegmentLayout JobLayout() {
  SegmentLayout layout;
  layout.segmentSize = job.segmentSize;
  layout.segmentCount = job.segmentCount;
  layout.lastSegmentSize = job.lastSegmentSize;
  return layout;
}

void SetJobLayout(const SegmentLayout& layout) {
  job.segmentSize = layout.segmentSize;
  job.segmentCount = layout.segmentCount;
  job.lastSegmentSize = layout.lastSegmentSize;
}

const char* JobLayoutProblem() {
  return LayoutProblem(job.sourceSize, JobLayout());
}

uint32_t ReadFieldNumber(const FieldView& view, int control) {
  const std::string text = view.FieldText(control);
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  uint64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + static_cast<uint64_t>(text[at] - '0');
    if (value > kMaxNumber) return 0;
  }
  return static_cast<uint32_t>(value);
}

void WriteFieldNumber(FieldView& view, int control, uint32_t value) {
  view.SetFieldText(control, std::to_string(value));
}

void SizeToCount(FieldView& view) {
  if (job.segmentSize == 0) return;
  if (job.segmentSize > kMaxSegmentSize) {
    job.segmentSize = kMaxSegmentSize;
    WriteFieldNumber(view, IDC_SIZE_FIELD, kMaxSegmentKilobytes);
  }
  SetJobLayout(LayoutBySize(job.sourceSize, job.segmentSize));
}

void CountToSize(FieldView& view) {
  if (job.segmentCount == 0) return;
  const SegmentLayout layout = LayoutByCount(job.sourceSize, job.segmentCount);
  if (layout.segmentCount != job.segmentCount) {
    // The count that the layout can have is shown in place of the one entered.
    job.segmentCount = layout.segmentCount;
    WriteFieldNumber(view, IDC_COUNT_FIELD, layout.segmentCount);
  }
  SetJobLayout(layout);
  WriteFieldNumber(view, IDC_SIZE_FIELD, job.segmentSize / kKilobyte);
}

uint32_t PresetSize(FieldView& view, uint32_t presetIndex) {
  bool wholeSource = false;
  const uint32_t kilobytes = PresetKilobytes(job.sourceSize, presetIndex, &wholeSource);
  if (wholeSource) WriteFieldNumber(view, IDC_COUNT_FIELD, 1);
  return kilobytes;
}

void ApplySizeEntry(FieldView& view) {
  if (!job.sourceReady) return;
  job.sourceReady = 0;
  const uint32_t kilobytes = ReadFieldNumber(view, IDC_SIZE_FIELD);
  // The preset's own size, read again (the field gaining the focus), keeps it the preset's.
  bool wholeSource = false;
  if (job.layoutPreset >= 0 &&
      kilobytes !=
          PresetKilobytes(job.sourceSize, static_cast<uint32_t>(job.layoutPreset), &wholeSource)) {
    job.layoutPreset = -1;
  }
  job.segmentSize = SizeEntryBytes(kilobytes);
  SizeToCount(view);
  WriteFieldNumber(view, IDC_COUNT_FIELD, job.segmentCount);
  job.sourceReady = 1;
  if (job.segmentCount > kMaxSegmentCount) {
    // With the guard set, this write runs the count field's handler, which lowers the count.
    WriteFieldNumber(view, IDC_COUNT_FIELD, kMaxSegmentCount);
    if (job.segmentCount > kMaxSegmentCount) {
      // The view has no handler on its count field; lower the count here so that no handler
      // ever leaves more than 9999 segments behind.
      job.sourceReady = 0;
      job.segmentCount = kMaxSegmentCount;
      CountToSize(view);
      job.sourceReady = 1;
    }
  }
}

void ApplyCountEntry(FieldView& view) {
  if (!job.sourceReady) return;
  job.sourceReady = 0;
  job.layoutPreset = -1;
  job.segmentCount = ReadFieldNumber(view, IDC_COUNT_FIELD);
  CountToSize(view);
  job.sourceReady = 1;
}

bool ApplyFieldEntry(FieldView& view, int control) {
  if (control == IDC_SIZE_FIELD) {
    ApplySizeEntry(view);
  } else if (control == IDC_COUNT_FIELD) {
    ApplyCountEntry(view);
  } else {
    return false;
  }
  return true;
}

void ApplyPreset(FieldView& view, uint32_t presetIndex) {
  if (presetIndex >= kPresetCount) return;  // no choice (an empty list's selection)
  job.sourceReady = 0;
  const uint32_t kilobytes = PresetSize(view, presetIndex);
  job.sourceReady = 1;
  // The size field's handler derives the whole layout from the new size.
  WriteFieldNumber(view, IDC_SIZE_FIELD, kilobytes);
  job.layoutPreset = static_cast<int32_t>(presetIndex);
}
