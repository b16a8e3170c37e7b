#include "engine/Join.h"

#include <string>

#include "engine/CopySegment.h"
#include "engine/FirstSegment.h"
#include "engine/JobFailure.h"
#include "engine/JobFiles.h"
#include "engine/JobState.h"
#include "engine/MediaWait.h"
#include "engine/MessageRequest.h"
#include "engine/SegmentFormat.h"

using platform::File;
using platform::OsError;

namespace {

constexpr char kTempPrefix[] = "Vlip.exe";  // the platform takes its first three characters
constexpr char kSizeMismatch[] = "Segments do not add up to the file's size";
constexpr char kCannotReadSegment[] = "Cannot read segment";

// Everything that can be refused before the description is shown or a file is made.
bool CheckBeforeWriting(char (&restoredPath)[300], JobFailure* failure) {
  if (const char* problem = HeaderProblem(HeaderOfJob())) {
    *failure = Failure(problem, SegmentPath(job.segmentBase, 1));
    return false;
  }
  // The restored path must fit its buffer whole: a cut path would name another file.
  if (!CopyText(restoredPath, job.outputFolder) || !AppendText(restoredPath, "\\") ||
      !AppendText(restoredPath, job.sourceName)) {
    *failure = Failure("Path too long", std::string(job.outputFolder) + "\\" + job.sourceName);
    return false;
  }
  // The partial name ends in ".partial", which no segment's name does.
  for (uint32_t i = 1; i <= job.segmentCount; ++i) {
    if (platform::SamePath(SegmentPath(job.segmentBase, i), restoredPath)) {
      *failure = Failure("Restored file would overwrite a segment", restoredPath);
      return false;
    }
  }
  return true;
}

// A private, writable copy of `segmentPath` in the temporary folder, removed when closed.
// While the segment cannot be copied (missing, or another medium in the drive) or the copy
// cannot be opened, the user is asked for the right medium, as often as it takes. No empty
// temporary file is left behind during the wait, in case the user ends the process there.
bool CopyToTemporary(JobHost& host, const std::string& segmentPath, File* copy,
                     JobFailure* failure) {
  for (;;) {
    OsError error;
    std::string tempPath = platform::CreateTempFile(platform::TempFolder(), kTempPrefix, &error);
    if (tempPath.empty()) {
      *failure = Failure("Cannot create temporary file", platform::TempFolder(), error);
      return false;
    }
    if (platform::CopyFile(segmentPath, tempPath, &error)) {
      platform::OpenOptions options;
      options.access = platform::Access::ReadWrite;
      options.disposition = platform::Disposition::OpenExisting;
      options.deleteOnClose = true;
      *copy = File::Open(tempPath, options, &error);
      if (copy->IsOpen()) return true;
    }
    platform::DeleteFile(tempPath);
    if (WaitForMedia(host) == MediaWait::Abandoned) {
      *failure = Failure(kCannotReadSegment, segmentPath, error);
      return false;
    }
  }
}

// Gives the restored file the time stamps of the set's header.
bool RestoreTimes(OutputFile& restored, JobFailure* failure) {
  OsError error;
  platform::FileTimes times;
  times.creation = job.creationTime;
  times.lastAccess = job.lastAccessTime;
  times.lastWrite = job.lastWriteTime;
  if (!restored.file().SetTimes(times, &error)) {
    *failure = Failure("Cannot set file times", restored.partialPath(), error);
    return false;
  }
  return true;
}

// Joins the next segment; `firstPayload` is the first segment's payload size, recorded when the
// first one is joined.
bool JoinSegment(JobHost& host, OutputFile& restored, uint32_t* firstPayload, JobFailure* failure) {
  ++job.segmentIndex;
  std::string segmentPath = SegmentPath(job.segmentBase, job.segmentIndex);
  std::string name = SegmentName(job.segmentPrefix, job.segmentIndex);
  PublishTitle(job.statusText, sizeof job.statusText, "UnVlipping ", name.c_str());

  File copy;
  if (!CopyToTemporary(host, segmentPath, &copy, failure)) return false;
  OsError error;
  uint64_t size = 0;
  if (!copy.Size(&size, &error)) {
    *failure = Failure(kCannotReadSegment, segmentPath, error);
    return false;
  }
  // The payload must hold at least one byte: the progress arithmetic divides by its size.
  if (size <= job.headerLength) {
    *failure = Failure("Segment is too short", segmentPath);
    return false;
  }
  if (size - job.headerLength > UINT32_MAX) {
    *failure = Failure("Segment is too large", segmentPath);
    return false;
  }
  job.segmentSize = static_cast<uint32_t>(size - job.headerLength);
  // A split gives every segment but the last the same payload; the last holds the rest, which a
  // count layout may make larger. A segment that lost or gained bytes shows here, also where
  // the header's 16-bit size cannot see it (a multiple of 65,536 bytes).
  if (job.segmentIndex == 1) {
    *firstPayload = job.segmentSize;
  } else if (job.segmentIndex < job.segmentCount && job.segmentSize != *firstPayload) {
    *failure = Failure(kSizeMismatch, segmentPath);
    return false;
  }
  if (!copy.Seek(job.headerLength, &error)) {
    *failure = Failure(kCannotReadSegment, segmentPath, error);
    return false;
  }
  CopyEnd from{&copy, segmentPath.c_str()};
  CopyEnd to{&restored.file(), restored.partialPath().c_str()};
  if (!CopySegment(CopyDirection::Join, job.segmentSize, from, to, job.encrypt == 1, failure)) {
    return false;
  }
  copy.Close();
  job.headerLength = kMagicLength;
  return true;
}

}  // namespace

JobResult Join(JobHost& host) {
  JobFailure failure;
  job.headerLength = kHeaderLength;
  char restoredPath[300];
  if (!CheckBeforeWriting(restoredPath, &failure)) return ReportFailure(host, failure);

  if (job.description[0] != '\0') {
    PublishLine1(job.description);
    messageRequest.messageKind = kMessageDescription;
    host.ShowMessage();
  }
  CopyText(job.segmentPrefix, SegmentPrefixOf(job.sourceName).c_str());

  JobFiles files;
  if (!files.Create(restoredPath, job.sourceAttributes, &failure)) {
    return ReportFailure(host, failure);
  }
  PublishTitle(job.statusText, sizeof job.statusText, "UnVlipping ", job.sourceName);
  host.StartProgress();

  job.progressPercent = 0;
  job.segmentShare = job.percentScale / (job.segmentCount + 1);
  job.segmentIndex = 0;
  uint64_t restoredSize = 0;
  uint32_t firstPayload = 0;
  while (job.segmentIndex < job.segmentCount) {
    if (!JoinSegment(host, files.current(), &firstPayload, &failure)) {
      files.Discard();
      return ReportFailure(host, failure);
    }
    restoredSize += job.segmentSize;
  }
  // The header keeps the low 16 bits of the file's size. A last segment cut short (by a split of
  // an earlier version ended while it wrote it, an incomplete copy) shows here unless it lost a
  // multiple of 65,536 bytes, and must not end as finished.
  if ((restoredSize & 0xFFFF) != (job.sourceSize & 0xFFFF)) {
    files.Discard();
    return ReportFailure(host, Failure(kSizeMismatch, SegmentPath(job.segmentBase, 1)));
  }
  if (!RestoreTimes(files.current(), &failure) || !files.KeepCurrent(&failure)) {
    files.Discard();
    return ReportFailure(host, failure);
  }
  files.Finish();
  PublishLine1("Finished");
  job.progressPercent = 100;
  return JobResult();
}
