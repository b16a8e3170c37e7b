#include "ui/JobState.h"

#include <cstring>
#include <new>

#include "engine/FirstSegment.h"
#include "engine/Text.h"

JobState job;

void ResetJobState() {
  job.~JobState();
  new (&job) JobState();
}

namespace {

// The first 300 bytes of a job text, as they are, and a terminator: a cut header decoded over
// them keeps the bytes it does not reach, as it would keep them in `job`.
template <size_t N>
void TakeField(char (&field)[kHeaderTextField + 1], const char (&text)[N]) {
  static_assert(N > kHeaderTextField, "a job text holds a whole field");
  std::memcpy(field, text, kHeaderTextField);
  field[kHeaderTextField] = '\0';
}

}  // namespace

SegmentHeader HeaderOfJob() {
  SegmentHeader header;
  header.segmentCount = job.segmentCount;
  header.useDescription = job.useDescription;
  TakeField(header.description, job.description);
  TakeField(header.sourceName, job.sourceName);
  header.sourceSize = static_cast<uint32_t>(job.sourceSize & 0xFFFF);  // the format keeps 16 bits
  header.creationTime = job.creationTime;
  header.lastAccessTime = job.lastAccessTime;
  header.lastWriteTime = job.lastWriteTime;
  header.sourceAttributes = job.sourceAttributes;
  return header;
}

void TakeHeader(const SegmentHeader& header) {
  job.segmentCount = header.segmentCount;
  job.useDescription = header.useDescription;
  // The name fits (HeaderProblem refuses one that would not); the description is shown only,
  // and keeps the whole characters that fit.
  CopyText(job.description, DescriptionOf(header).c_str());
  CopyText(job.sourceName, RestoredNameOf(header).c_str());
  job.sourceSize = header.sourceSize;
  job.creationTime = header.creationTime;
  job.lastAccessTime = header.lastAccessTime;
  job.lastWriteTime = header.lastWriteTime;
  job.sourceAttributes = header.sourceAttributes;
}

SettingsImage SettingsOfJob() {
  SettingsImage settings;
  settings.wizardAtStart = job.wizardAtStart;
  settings.rebuildMethod = job.rebuildMethod;
  settings.destinationMode = job.destinationMode;
  std::memcpy(settings.sourcePath, job.sourcePath, sizeof settings.sourcePath);
  std::memcpy(settings.programFolder, job.programFolder, sizeof settings.programFolder);
  return settings;
}

void TakeSettings(const SettingsImage& settings) {
  job.wizardAtStart = settings.wizardAtStart;
  job.rebuildMethod = settings.rebuildMethod;
  job.destinationMode = settings.destinationMode;
  std::memcpy(job.sourcePath, settings.sourcePath, sizeof job.sourcePath);
  std::memcpy(job.programFolder, settings.programFolder, sizeof job.programFolder);
}
