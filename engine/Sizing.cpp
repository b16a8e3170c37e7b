#include "engine/Sizing.h"

#include <string>

#include "engine/JobState.h"
#include "resources/resource.h"

// Sizes in KB are those of the KB column, whatever the labels say.
const SizePreset kSizePresets[kPresetCount] = {
    {900, "EMail", "EMail (900 KB)"},
    {1400, "Floppy", "Floppy (1.3 MB)"},
    {122000, "Sup Flop", "Super Floppy (100MB)"},
    {102000, "Zip 100", "Zip 100 (99 MB)"},
    {255000, "Zip 250", "Zip 250 (245 MB)"},
    {766000, "Zip 750", "Zip 750 (745 MB)"},
    {660480, "CD 74", "CD 74 min (645MB)"},
    {716800, "CD 80", "CD 80 min (699MB)"},
    {4928000, "DVD", "DVD (4.5 GB)"},
};

namespace {

constexpr uint32_t kKilobyte = 1024;
constexpr uint32_t kMaxSegmentKilobytes = kMaxSegmentSize / kKilobyte;  // 3,906,250
constexpr uint64_t kMaxNumber = 0xFFFFFFFFu;

}  // namespace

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
  job.segmentCount = job.sourceSize / job.segmentSize;
  if (job.sourceSize % job.segmentSize != 0) ++job.segmentCount;
  // An empty source has no segments; the subtraction below would wrap.
  job.lastSegmentSize =
      job.segmentCount == 0 ? 0 : job.sourceSize - (job.segmentCount - 1) * job.segmentSize;
}

void CountToSize(FieldView& view) {
  uint32_t n = job.segmentCount;
  if (n == 0) return;
  if (n > kMaxSegmentCount) {
    n = job.segmentCount = kMaxSegmentCount;
    WriteFieldNumber(view, IDC_COUNT_FIELD, kMaxSegmentCount);
  }
  if (n == 1) {
    job.segmentSize = job.sourceSize;
    job.lastSegmentSize = 0;
  } else if (job.sourceSize % (n - 1) != 0) {
    // n - 1 full segments and a last one with the remainder (not an even split into n parts).
    job.segmentSize = job.sourceSize / (n - 1);
    job.lastSegmentSize = job.sourceSize % (n - 1);
  } else {
    job.segmentSize = job.sourceSize / n;
    job.lastSegmentSize = job.sourceSize % n == 0 ? 0 : job.sourceSize - (n - 1) * job.segmentSize;
  }
  WriteFieldNumber(view, IDC_SIZE_FIELD, job.segmentSize / kKilobyte);
}

uint32_t PresetSize(FieldView& view, uint32_t presetIndex) {
  if (presetIndex >= kPresetCount) return 0;
  const uint32_t kilobytes = kSizePresets[presetIndex].kilobytes;
  // In 64 bits: the DVD preset's bytes do not fit in 32.
  if (uint64_t{kilobytes} * kKilobyte > job.sourceSize) {
    WriteFieldNumber(view, IDC_COUNT_FIELD, 1);
    return static_cast<uint32_t>((uint64_t{job.sourceSize} + kKilobyte - 1) / kKilobyte);
  }
  return kilobytes;
}

void ApplySizeEntry(FieldView& view) {
  if (!job.sourceReady) return;
  job.sourceReady = 0;
  const uint64_t bytes = uint64_t{ReadFieldNumber(view, IDC_SIZE_FIELD)} * kKilobyte;
  job.segmentSize = static_cast<uint32_t>(bytes > kMaxNumber ? kMaxNumber : bytes);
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
  job.segmentCount = ReadFieldNumber(view, IDC_COUNT_FIELD);
  CountToSize(view);
  job.sourceReady = 1;
}

void ApplyPreset(FieldView& view, uint32_t presetIndex) {
  if (presetIndex >= kPresetCount) return;  // no choice (an empty list's selection)
  job.sourceReady = 0;
  const uint32_t kilobytes = PresetSize(view, presetIndex);
  job.sourceReady = 1;
  // The size field's handler derives the whole layout from the new size.
  WriteFieldNumber(view, IDC_SIZE_FIELD, kilobytes);
}

const char* LayoutProblem() {
  if (job.sourceSizeHigh != 0) return "Source is 4 GB or larger";
  if (job.segmentCount == 0) return "No segments to write";
  if (job.segmentCount > kMaxSegmentCount) return "More than 9999 segments";
  if (job.segmentSize == 0) return "Segment size is 0";
  const uint64_t fullSegments = job.lastSegmentSize == 0 ? job.segmentCount : job.segmentCount - 1;
  if (fullSegments * job.segmentSize + job.lastSegmentSize != job.sourceSize) {
    return "Layout does not match the source size";
  }
  return nullptr;
}
