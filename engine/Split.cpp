#include "engine/Split.h"

#include <string>
#include <vector>

#include "engine/CopySegment.h"
#include "engine/JobFailure.h"
#include "engine/JobState.h"
#include "engine/MediaWait.h"
#include "engine/MessageRequest.h"
#include "engine/SegmentFormat.h"
#include "engine/Sizing.h"

using platform::File;
using platform::OsError;

namespace {

constexpr uint32_t kMaxHeaderText = 299;  // a header text field holds 299 characters and a NUL

// What the split has written, so that a failed split can take it back: the incomplete segment
// always; everything, folder included, when the job made the folder itself. The segments are
// made in order from 1, so their names come back from the set's base and a count: the record
// stays the same size however many segments there are.
class SplitOutput {
 public:
  explicit SplitOutput(const std::string& setBase) : setBase_(setBase) {}
  void FolderCreated(const std::string& folder) { folder_ = folder; }
  // Creates the batch file at `path` as the file now being written.
  bool CreateBatch(const std::string& path, JobFailure* failure);
  // Creates (emptying an existing file) the next segment of the set, number `number`.
  bool CreateSegment(uint32_t number, JobFailure* failure);
  // Closes the file being written; a close that loses data is a write error.
  bool CloseCurrent(JobFailure* failure);
  File& current() { return current_; }
  const std::string& currentPath() const { return currentPath_; }
  // Removes what a failed split leaves: the incomplete file, and all of it in a folder of ours.
  void Discard();

 private:
  bool Create(const std::string& path, platform::Access access, JobFailure* failure);

  std::string setBase_;
  std::string folder_;  // set when the job created the folder (and not on removable media)
  std::string batchPath_;
  uint32_t segmentsMade_ = 0;
  File current_;
  std::string currentPath_;
};

std::string SegmentPath(const std::string& setBase, uint32_t number) {
  return setBase + PaddedNumber(number, 4) + ".vlp";
}

bool SplitOutput::Create(const std::string& path, platform::Access access, JobFailure* failure) {
  platform::OpenOptions options;
  options.access = access;
  options.disposition = platform::Disposition::CreateAlways;
  OsError error;
  current_ = File::Open(path, options, &error);
  if (!current_.IsOpen()) {
    *failure = Failure("Cannot create file", path, error);
    return false;
  }
  currentPath_ = path;
  return true;
}

bool SplitOutput::CreateBatch(const std::string& path, JobFailure* failure) {
  if (!Create(path, platform::Access::Write, failure)) return false;
  batchPath_ = path;
  return true;
}

bool SplitOutput::CreateSegment(uint32_t number, JobFailure* failure) {
  // Read and write: the cipher may read back what was written.
  if (!Create(SegmentPath(setBase_, number), platform::Access::ReadWrite, failure)) return false;
  segmentsMade_ = number;
  return true;
}

bool SplitOutput::CloseCurrent(JobFailure* failure) {
  OsError error;
  if (!current_.Close(&error)) {
    *failure = Failure("Write error", currentPath_, error);
    return false;
  }
  currentPath_.clear();
  return true;
}

void SplitOutput::Discard() {
  current_.Close();
  if (!currentPath_.empty()) platform::DeleteFile(currentPath_);
  if (folder_.empty()) return;
  if (!batchPath_.empty()) platform::DeleteFile(batchPath_);
  for (uint32_t i = 1; i <= segmentsMade_; ++i) platform::DeleteFile(SegmentPath(setBase_, i));
  platform::RemoveFolder(folder_);
}

// The batch file quotes the name and cmd expands "%" (written as "%%"); a double quote or a
// control character cannot be carried at all.
bool BatchCanCarry(const char* name) {
  for (const char* c = name; *c; ++c) {
    unsigned char byte = static_cast<unsigned char>(*c);
    if (*c == '"' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// Everything that can be refused before a byte is written.
bool CheckBeforeWriting(File* source, std::string* setBase, JobFailure* failure) {
  if (const char* problem = LayoutProblem()) {
    *failure = Failure(problem, job.sourcePath);
    return false;
  }
  OsError error;
  job.sourceAttributes = platform::GetAttributes(job.sourcePath);
  platform::OpenOptions reading;
  *source = File::Open(job.sourcePath, reading, &error);
  if (!source->IsOpen()) {
    *failure = Failure("Cannot open source file", job.sourcePath, error);
    return false;
  }
  uint64_t size = 0;
  if (!source->Size(&size, &error)) {
    *failure = Failure("Cannot read source file", job.sourcePath, error);
    return false;
  }
  if (size > UINT32_MAX) {
    *failure = Failure("Source is 4 GB or larger", job.sourcePath);
    return false;
  }
  if (size != job.sourceSize || job.sourceSizeHigh != 0) {
    *failure = Failure("Source file has changed", job.sourcePath);
    return false;
  }

  std::string name = FileNameOfPath(job.sourcePath);
  if (name.size() > kMaxHeaderText || !CopyText(job.sourceName, name.c_str())) {
    *failure = Failure("File name too long", job.sourcePath);
    return false;
  }
  if (job.rebuildMethod == 1 && !BatchCanCarry(job.sourceName)) {
    *failure = Failure("Name not usable in UnVlip.bat", job.sourceName);
    return false;
  }
  std::string prefix = SegmentPrefixOf(job.sourceName);
  CopyText(job.segmentPrefix, prefix.c_str());

  // outputFolder grows to folder + "\" + prefix during the split; it must not be cut.
  std::string folder = job.outputFolder;
  *setBase = folder + "\\" + prefix;
  if (setBase->size() >= sizeof job.outputFolder) {
    *failure = Failure("Path too long", *setBase);
    return false;
  }
  // Only a folder that exists already (removable media) can hold the source.
  if (platform::IsDirectory(folder)) {
    bool overwrites = job.rebuildMethod == 1 &&
                      platform::SamePath(folder + "\\" + kBatchFileName, job.sourcePath);
    for (uint32_t i = 1; i <= job.segmentCount && !overwrites; ++i) {
      overwrites = platform::SamePath(SegmentPath(*setBase, i), job.sourcePath);
    }
    if (overwrites) {
      *failure = Failure("Segment would overwrite the source", job.sourcePath);
      return false;
    }
  }
  return true;
}

// Starts the set in the folder: the first segment with its header, or the batch file.
bool StartSet(File& source, const std::string& setBase, SplitOutput& output, JobFailure* failure) {
  OsError error;
  if (job.rebuildMethod == 1) {
    std::string batchPath = std::string(job.outputFolder) + kBatchFileName;
    if (!output.CreateBatch(batchPath, failure)) return false;
    std::string text = BatchText(job.segmentPrefix, job.segmentCount, job.sourceName);
    if (!output.current().Write(text.data(), static_cast<uint32_t>(text.size()), &error)) {
      *failure = Failure("Write error", batchPath, error);
      return false;
    }
    if (!output.CloseCurrent(failure)) return false;
    CopyText(job.outputFolder, setBase.c_str());
    return true;
  }

  job.headerLength = kHeaderLength;
  CopyText(job.outputFolder, setBase.c_str());
  if (!output.CreateSegment(1, failure)) return false;
  platform::FileTimes times;
  if (!source.GetTimes(&times, &error)) {
    *failure = Failure("Cannot read source file", job.sourcePath, error);
    return false;
  }
  job.creationTime = times.creation;
  job.lastAccessTime = times.lastAccess;
  job.lastWriteTime = times.lastWrite;
  uint8_t header[kHeaderLength];
  EncodeHeader(header);
  if (!output.current().Write(header, kHeaderLength, &error)) {
    *failure = Failure("Write error", output.currentPath(), error);
    return false;
  }
  return true;
}

// One segment: its number and title, the media change, its file, its payload.
bool WriteSegment(JobHost& host, File& source, uint32_t payloadSize, SplitOutput& output,
                  JobFailure* failure) {
  bool headers = job.rebuildMethod == 0;
  ++job.segmentIndex;
  PublishTitle(job.segmentStatusText, sizeof job.segmentStatusText, "Vlipping File ",
               std::to_string(job.segmentIndex).c_str());
  if (job.removableMedia == 1 && job.segmentIndex != 1) WaitForMedia(host);

  if (!headers || job.segmentIndex != 1) {
    if (!output.CreateSegment(job.segmentIndex, failure)) return false;
    OsError error;
    if (headers && !output.current().Write(kMagic, kMagicLength, &error)) {
      *failure = Failure("Write error", output.currentPath(), error);
      return false;
    }
  }
  std::string segmentPath = output.currentPath();
  CopyEnd from{&source, job.sourcePath};
  CopyEnd to{&output.current(), segmentPath.c_str()};
  if (!CopySegment(CopyDirection::Split, payloadSize, from, to, headers && job.encrypt == 1,
                   failure)) {
    return false;
  }
  if (!output.CloseCurrent(failure)) return false;
  job.headerLength = kMagicLength;
  return true;
}

bool WriteAllSegments(JobHost& host, File& source, SplitOutput& output, JobFailure* failure) {
  if (job.lastSegmentSize != 0) --job.segmentCount;
  job.progressPercent = 0;
  job.segmentShare = job.percentScale / (job.segmentCount + 1);
  job.segmentIndex = 0;
  while (job.segmentIndex < job.segmentCount) {
    if (!WriteSegment(host, source, job.segmentSize, output, failure)) return false;
  }
  if (job.lastSegmentSize != 0) {
    job.segmentSize = job.lastSegmentSize;
    if (!WriteSegment(host, source, job.lastSegmentSize, output, failure)) return false;
  }
  return true;
}

}  // namespace

JobResult Split(JobHost& host) {
  JobFailure failure;
  File source;
  std::string setBase;
  if (!CheckBeforeWriting(&source, &setBase, &failure)) return ReportFailure(host, failure);

  PublishTitle(job.statusText, sizeof job.statusText, "Vlipping ", job.sourceName);
  host.StartProgress();

  SplitOutput output(setBase);
  std::string folder = job.outputFolder;
  OsError error;
  if (platform::CreateFolder(folder, &error)) {
    if (job.removableMedia == 0) output.FolderCreated(folder);
  } else if (job.removableMedia == 0) {
    failure = Failure("Directory creation error", folder, error);
    failure.detailsInNotice = false;
    return ReportFailure(host, failure);
  }
  AppendText(job.outputFolder, "\\");

  if (!StartSet(source, setBase, output, &failure) ||
      !WriteAllSegments(host, source, output, &failure)) {
    output.Discard();
    return ReportFailure(host, failure);
  }
  source.Close();
  PublishLine1("Finished");
  job.progressPercent = 100;
  return JobResult();
}
