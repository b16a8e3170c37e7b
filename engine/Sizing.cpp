#include "engine/Sizing.h"

#include <string>

// Sizes in KB are those of the KB column, whatever the labels say.
const SizePreset kSizePresets[kPresetCount] = {
    {900, "EMail"},      {1400, "Floppy"},    {122000, "Sup Flop"},
    {102000, "Zip 100"}, {255000, "Zip 250"}, {766000, "Zip 750"},
    {660480, "CD 74"},   {716800, "CD 80"},   {4928000, "DVD"},
};

namespace {

constexpr uint64_t kMaxNumber = 0xFFFFFFFFu;

}  // namespace

uint32_t SizeEntryBytes(uint32_t kilobytes) {
  const uint64_t bytes = uint64_t{kilobytes} * kKilobyte;
  return static_cast<uint32_t>(bytes > kMaxNumber ? kMaxNumber : bytes);
}

const char* SourceSizeProblem(uint64_t fileSize) {
  return fileSize > kLargestSource
             ? "Source too large: a set holds at most 9999 segments of 4,000,000,000 bytes"
             : nullptr;
}

namespace {

uint32_t WithinLargestSegment(uint32_t segmentSize) {
  return segmentSize > kMaxSegmentSize ? kMaxSegmentSize : segmentSize;
}

// The exact number of segments of `segmentSize` bytes (1 or more) that hold `source`.
uint64_t SegmentsOfSize(uint64_t source, uint32_t segmentSize) {
  return source / segmentSize + (source % segmentSize != 0 ? 1 : 0);
}

}  // namespace

SegmentLayout LayoutBySize(SourceSize sourceSize, uint32_t segmentSize) {
  SegmentLayout layout;
  layout.segmentSize = WithinLargestSegment(segmentSize);
  const uint64_t source = sourceSize;
  const uint64_t count = SegmentsOfSize(source, layout.segmentSize);
  // Far above 9999 the exact count does not matter: the handlers lower it to 9999.
  layout.segmentCount = static_cast<uint32_t>(count > kMaxNumber ? kMaxNumber : count);
  // An empty source has no segments; the subtraction below would wrap.
  layout.lastSegmentSize =
      count == 0 ? 0 : static_cast<uint32_t>(source - (count - 1) * layout.segmentSize);
  return layout;
}

uint64_t SegmentsOfSizeEntry(SourceSize sourceSize, uint32_t kilobytes) {
  return SegmentsOfSize(sourceSize, WithinLargestSegment(SizeEntryBytes(kilobytes)));
}

uint32_t SmallestFittingKilobytes(SourceSize sourceSize) {
  const uint64_t setOfKilobytes = uint64_t{kMaxSegmentCount} * kKilobyte;
  // At most kMaxSegmentKilobytes, as no source is larger than kMaxSegmentCount largest segments.
  return static_cast<uint32_t>((sourceSize + setOfKilobytes - 1) / setOfKilobytes);
}

namespace {

// The layout of exactly `n` segments (1 to 9999) by the count rule, with the size of its largest
// segment in `*largest`; the layout's fields are meaningful only when that is at most
// `kMaxSegmentSize`.
SegmentLayout CountRule(uint64_t source, uint64_t n, uint64_t* largest) {
  SegmentLayout layout;
  layout.segmentCount = static_cast<uint32_t>(n);
  uint64_t size = 0, last = 0;
  if (n == 1) {
    size = source;
  } else if (source % (n - 1) != 0) {
    // n - 1 full segments and a last one with the remainder (not an even split into n parts).
    size = source / (n - 1);
    last = source % (n - 1);
  } else {
    size = source / n;
    if (source % n != 0) last = source - (n - 1) * size;
  }
  *largest = last > size ? last : size;
  layout.segmentSize = static_cast<uint32_t>(size);
  layout.lastSegmentSize = static_cast<uint32_t>(last);
  return layout;
}

}  // namespace

SegmentLayout LayoutByCount(SourceSize sourceSize, uint32_t segmentCount) {
  const uint64_t source = sourceSize;
  uint64_t n = segmentCount > kMaxSegmentCount ? kMaxSegmentCount : segmentCount;
  // A count whose segments would be larger than the largest segment is raised to the smallest
  // count whose segments fit; no layout has fewer segments than `fewest`.
  const uint64_t fewest = (source + kMaxSegmentSize - 1) / kMaxSegmentSize;
  if (n < fewest) n = fewest;
  for (; n <= kMaxSegmentCount; ++n) {
    uint64_t largest = 0;
    const SegmentLayout layout = CountRule(source, n, &largest);
    if (largest <= kMaxSegmentSize) return layout;
  }
  // Near the largest source no count fits the count rule, which spreads the source over n - 1
  // segments; segments of the largest size then hold it in the fewest segments.
  return LayoutBySize(sourceSize, kMaxSegmentSize);
}

uint32_t PresetSegmentKilobytes(uint32_t presetIndex) {
  const uint32_t kilobytes = kSizePresets[presetIndex].kilobytes;
  return kilobytes > kMaxSegmentKilobytes ? kMaxSegmentKilobytes : kilobytes;
}

uint32_t PresetKilobytes(SourceSize sourceSize, uint32_t presetIndex, bool* wholeSource) {
  *wholeSource = false;
  if (presetIndex >= kPresetCount) return 0;
  const uint32_t kilobytes = kSizePresets[presetIndex].kilobytes;
  // In 64 bits: the DVD preset's bytes do not fit in 32.
  if (uint64_t{kilobytes} * kKilobyte > sourceSize) {
    *wholeSource = true;
    // Below the preset's size, so the KB fit in 32 bits.
    return static_cast<uint32_t>((sourceSize + kKilobyte - 1) / kKilobyte);
  }
  return kilobytes;
}

SegmentLayout LayoutOfEntry(SourceSize sourceSize, const LayoutEntry& entry,
                            const SegmentLayout& current) {
  SegmentLayout layout = current;
  switch (entry.kind) {
    case LayoutEntry::Preset: {
      if (entry.value >= kPresetCount) return current;
      // The preset is written into the size field, whose handler derives the layout.
      bool wholeSource = false;
      const uint32_t kilobytes = PresetKilobytes(sourceSize, entry.value, &wholeSource);
      return LayoutOfEntry(sourceSize, LayoutEntry{LayoutEntry::Size, kilobytes}, current);
    }
    case LayoutEntry::Size: {
      const uint32_t segmentSize = SizeEntryBytes(entry.value);
      if (segmentSize == 0) {
        layout.segmentSize = 0;
        return layout;
      }
      layout = LayoutBySize(sourceSize, segmentSize);
      if (layout.segmentCount > kMaxSegmentCount)
        layout = LayoutByCount(sourceSize, kMaxSegmentCount);
      return layout;
    }
    case LayoutEntry::Count:
      if (entry.value == 0) {
        layout.segmentCount = 0;
        return layout;
      }
      return LayoutByCount(sourceSize, entry.value);
  }
  return current;
}

const char* LayoutProblem(SourceSize sourceSize, const SegmentLayout& layout) {
  if (const char* problem = SourceSizeProblem(sourceSize)) return problem;
  if (layout.segmentCount == 0) return "No segments to write";
  if (layout.segmentCount > kMaxSegmentCount) return "More than 9999 segments";
  if (layout.segmentSize == 0) return "Segment size is 0";
  if (layout.segmentSize > kMaxSegmentSize || layout.lastSegmentSize > kMaxSegmentSize) {
    return "Segment larger than 4,000,000,000 bytes";
  }
  const uint64_t fullSegments =
      layout.lastSegmentSize == 0 ? layout.segmentCount : layout.segmentCount - 1;
  if (fullSegments * layout.segmentSize + layout.lastSegmentSize != sourceSize) {
    return "Layout does not match the source size";
  }
  return nullptr;
}
