/*
 * Fills a SegmentHeader, encodes it into a buffer and appends one payload byte.
 */
#include "tests/support/FirstSegment.h"

#include "engine/SegmentHeader.h"
#include "engine/Text.h"

std::vector<uint8_t> FirstSegmentBytes(const std::string& sourceName, uint32_t segmentCount,
                                       const std::string& description, uint32_t sourceSize) {
  SegmentHeader header;
  header.segmentCount = segmentCount;
  header.useDescription = description.empty() ? 0 : 1;
  header.sourceSize = sourceSize;
  CopyText(header.sourceName, sourceName.c_str());
  CopyText(header.description, description.c_str());
  // EncodeHeader gets only a bare pointer, so the buffer must have its full length beforehand; the
  // result is kHeaderLength + 1 bytes.
  std::vector<uint8_t> bytes(kHeaderLength);
  EncodeHeader(header, bytes.data());
  bytes.push_back('x');
  return bytes;
}
