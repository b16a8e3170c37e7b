#include "engine/Join.h"

#include <string>

#include "engine/CopySegment.h"
#include "engine/JobFailure.h"
#include "engine/JobState.h"
#include "engine/MediaWait.h"
#include "engine/MessageRequest.h"
#include "engine/SegmentFormat.h"

using platform::File;
using platform::OsError;

namespace {

constexpr char kTempPrefix[] = "Vlip.exe";  // the platform takes its first three characters
constexpr char kPartialSuffix[] = ".partial";
constexpr int kPartialNames = 100;
constexpr char kSizeMismatch[] = "Segments do not add up to the file's size";

std::string SegmentPath(uint32_t number) {
  return job.segmentBase + PaddedNumber(number, 4) + ".vlp";
}

// Everything that can be refused before the description is shown or a file is made.
bool CheckBeforeWriting(char (&restoredPath)[300], JobFailure* failure) {
  if (const char* problem = JoinHeaderProblem()) {
    *failure = Failure(problem, SegmentPath(1));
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
    if (platform::SamePath(SegmentPath(i), restoredPath)) {
      *failure = Failure("Restored file would overwrite a segment", restoredPath);
      return false;
    }
  }
  return true;
}

// The restored file as it is written: under the partial name until it is complete.
class RestoredFile {
 public:
  explicit RestoredFile(const char* finalPath) : finalPath_(finalPath) {}
  ~RestoredFile() { Discard(); }

  // Removes the partial file unless it has been put in place.
  void Discard() {
    if (placed_ || !created_) return;
    file_.Close();
    platform::DeleteFile(partialPath_);
    created_ = false;
  }

  // Creates the partial file under a name that nobody uses yet: a file of that name may be the
  // user's own, or what an abandoned join left, and is never emptied or removed.
  bool Create(JobFailure* failure) {
    platform::OpenOptions options;
    options.access = platform::Access::Write;
    options.disposition = platform::Disposition::CreateNew;
    options.attributes = job.sourceAttributes;
    OsError error;
    for (int attempt = 1; attempt <= kPartialNames; ++attempt) {
      partialPath_ = PartialPath(attempt);
      file_ = File::Open(partialPath_, options, &error);
      if (file_.IsOpen()) {
        created_ = true;
        return true;
      }
      if (error.kind != platform::ErrorKind::AlreadyExists) break;
    }
    *failure = Failure("Cannot create file", partialPath_, error);
    return false;
  }

  // Gives the file its time stamps, closes it and puts it in place of any file of its name.
  bool Finish(JobFailure* failure) {
    OsError error;
    platform::FileTimes times;
    times.creation = job.creationTime;
    times.lastAccess = job.lastAccessTime;
    times.lastWrite = job.lastWriteTime;
    if (!file_.SetTimes(times, &error)) {
      *failure = Failure("Cannot set file times", partialPath_, error);
      return false;
    }
    if (!file_.Close(&error)) {
      *failure = Failure("Write error", partialPath_, error);
      return false;
    }
    if (!platform::ReplaceFile(partialPath_, finalPath_, &error)) {
      *failure = Failure("Cannot replace file", finalPath_, error);
      return false;
    }
    placed_ = true;
    return true;
  }

  File& file() { return file_; }
  const std::string& partialPath() const { return partialPath_; }

 private:
  // "name.partial", then "name.2.partial", "name.3.partial", ...
  std::string PartialPath(int attempt) const {
    if (attempt == 1) return finalPath_ + kPartialSuffix;
    return finalPath_ + "." + std::to_string(attempt) + kPartialSuffix;
  }

  std::string finalPath_;
  std::string partialPath_;
  File file_;
  bool created_ = false;
  bool placed_ = false;
};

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
    if (platform::CopyFile(segmentPath, tempPath)) {
      platform::OpenOptions options;
      options.access = platform::Access::ReadWrite;
      options.disposition = platform::Disposition::OpenExisting;
      options.deleteOnClose = true;
      *copy = File::Open(tempPath, options);
      if (copy->IsOpen()) return true;
    }
    platform::DeleteFile(tempPath);
    WaitForMedia(host);
  }
}

bool JoinSegment(JobHost& host, RestoredFile& restored, JobFailure* failure) {
  ++job.segmentIndex;
  std::string segmentPath = SegmentPath(job.segmentIndex);
  std::string name = job.segmentPrefix + PaddedNumber(job.segmentIndex, 4) + ".vlp";
  PublishTitle(job.statusText, sizeof job.statusText, "UnVlipping ", name.c_str());

  File copy;
  if (!CopyToTemporary(host, segmentPath, &copy, failure)) return false;
  OsError error;
  uint64_t size = 0;
  if (!copy.Size(&size, &error)) {
    *failure = Failure("Cannot read segment", segmentPath, error);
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
  if (!copy.Seek(job.headerLength, &error)) {
    *failure = Failure("Cannot read segment", segmentPath, error);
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

  RestoredFile restored(restoredPath);
  if (!restored.Create(&failure)) return ReportFailure(host, failure);
  PublishTitle(job.statusText, sizeof job.statusText, "UnVlipping ", job.sourceName);
  host.StartProgress();

  job.progressPercent = 0;
  job.segmentShare = job.percentScale / (job.segmentCount + 1);
  job.segmentIndex = 0;
  uint64_t restoredSize = 0;
  while (job.segmentIndex < job.segmentCount) {
    if (!JoinSegment(host, restored, &failure)) {
      restored.Discard();
      return ReportFailure(host, failure);
    }
    restoredSize += job.segmentSize;
  }
  // The header keeps the low 16 bits of the file's size. A set cut short (a split ended while
  // it wrote a segment, an incomplete copy of one) shows here and must not end as finished.
  if ((restoredSize & 0xFFFF) != (job.sourceSize & 0xFFFF)) {
    restored.Discard();
    return ReportFailure(host, Failure(kSizeMismatch, SegmentPath(1)));
  }
  if (!restored.Finish(&failure)) {
    restored.Discard();
    return ReportFailure(host, failure);
  }
  PublishLine1("Finished");
  job.progressPercent = 100;
  return JobResult();
}
