/*
 * Starts from a preset's plain layout and resizes it only when the cipher leaves less payload than
 * the preset's size.
 */
#include "engine/PresetLayout.h"

SegmentLayout PresetLayout(SourceSize sourceSize, uint32_t presetIndex,
                           const SegmentCipher* cipher) {
  const SegmentLayout plain =
      LayoutOfEntry(sourceSize, LayoutEntry{LayoutEntry::Preset, presetIndex}, SegmentLayout());
  if (!cipher || presetIndex >= kPresetCount) return plain;
  const uint64_t room = uint64_t{PresetSegmentKilobytes(presetIndex)} * kKilobyte;
  const uint32_t payload = cipher->PlainPayloadWithin(room);
  // A payload of 0 keeps the plain layout, so LayoutBySize is never asked for empty segments.
  if (payload == room || payload == 0) return plain;
  SegmentLayout layout = LayoutBySize(sourceSize, payload);
  if (layout.segmentCount > kMaxSegmentCount) layout = LayoutByCount(sourceSize, kMaxSegmentCount);
  return layout;
}
