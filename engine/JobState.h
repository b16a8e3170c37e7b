// The process-wide job state: the job's options, paths, sizes, counters and the few words that
// the job shares with the progress window. There is one instance, `job`, for the whole process.
//
// Texts are single-byte, NUL-terminated, in fixed buffers. The fields from `wizardAtStart` to
// `programFolder` keep their order and widths: the settings file stores an image of them.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Files.h"

constexpr uint32_t kMaxSegmentCount = 9999;
constexpr uint32_t kMaxSegmentSize = 4000000000u;
// The transfer block: 1 MiB, so that a segment moves in few system calls (an e-mail segment
// in one) and the progress bar still moves, while the job's memory stays small: the hash that
// runs beside the copy keeps a few blocks of its own.
constexpr uint32_t kBlockSize = 1u << 20;
constexpr uint32_t kCopyBufferSize = kBlockSize + 50;  // the transfer buffer holds a whole block
// Room before a block in the transfer buffer, where the copy places each block (CopySegment.h).
constexpr uint32_t kBlockPlacement = 4096;

// The scale of the progress arithmetic: `progressPercent` runs from 0 to it.
constexpr uint32_t kPercentScale = 100;

// Bytes in a source file: the one type of every source size held or computed. A set holds up to
// 9999 segments of 4,000,000,000 bytes, so a source's size needs 64 bits.
using SourceSize = uint64_t;

struct JobState {
  // Options and mode flags.
  uint32_t sourceReady = 0;  // a file has been inspected; also the handlers' guard
  uint32_t splitting = 1;    // 1 split sourcePath, 0 join the chosen set
  uint32_t encrypt = 0;
  uint32_t useDescription = 0;
  uint32_t verifyChecksum = 1;  // join: check the set against its checksum file when there is one

  // Settings image: order and widths are the settings file's.
  uint32_t wizardAtStart = 0;
  uint32_t rebuildMethod = 0;    // 0 headers, 1 raw pieces and "UnVlip.bat"
  uint32_t destinationMode = 0;  // 0 folder, 2 named folder
  char sourcePath[310] = {};
  char programFolder[300] = {};  // ends in "\"

  char outputFolder[300] = {};
  char segmentBase[270] = {};          // join: chosen segment's path less its last 8 characters
  char segmentPrefix[4 * 4 + 1] = {};  // four characters of up to 4 bytes each
  char sourceName[310] = {};
  char encryptionString[300] = {};
  char description[310] = {};
  uintptr_t instanceHandle = 0;

  // Sizes and counters.
  uint32_t segmentCount = 0;
  uint32_t segmentSize = 0;
  uint32_t lastSegmentSize = 0;  // 0: the last segment is a full one
  SourceSize sourceSize = 0;     // the whole size; for a set, the header's 16-bit size
  uint32_t removableMedia = 0;
  uint8_t* copyBuffer = nullptr;
  uint32_t segmentShare = 0;
  uint32_t blockSize = 0;
  uint32_t segmentIndex = 0;

  // Source metadata, carried by the first segment's header.
  platform::FileTime creationTime = 0;
  platform::FileTime lastAccessTime = 0;
  platform::FileTime lastWriteTime = 0;
  uint32_t sourceAttributes = 0;

  // Job working fields.
  uint32_t headerLength = 0;
  char statusText[1024] = {};
  char segmentStatusText[32] = {};           // "Vlipping File 9999" at the longest
  std::atomic<uint32_t> progressPercent{0};  // shared with the progress window
  std::atomic<uint32_t> mediaWait{0};        // shared with the progress window
  std::atomic<uint64_t> bytesDone{0};  // payload bytes copied so far, for the console's progress
};

// The one job state of the process.
extern JobState job;

// Puts `job` back to its start values. The program never needs this (one job per process);
// tests and fuzzers run many jobs in one process.
void ResetJobState();
