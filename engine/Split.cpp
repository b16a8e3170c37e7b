#include "engine/Split.h"

#include <string>

#include "engine/BatchFile.h"
#include "engine/CopySegment.h"
#include "engine/FirstSegment.h"
#include "engine/JobFailure.h"
#include "engine/JobFiles.h"
#include "engine/JobState.h"
#include "engine/MediaWait.h"
#include "engine/MessageRequest.h"
#include "engine/SegmentFormat.h"
#include "engine/SetCheck.h"
#include "engine/Sizing.h"
#include "engine/Text.h"

using platform::File;
using platform::OsError;

namespace {

// Everything that can be refused before a byte is written.
bool CheckBeforeWriting(File* source, std::string* setBase, JobFailure* failure) {
  const SegmentLayout layout{job.segmentSize, job.segmentCount, job.lastSegmentSize};
  if (const char* problem = LayoutProblem(job.sourceSize, layout)) {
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
    *failure = Failure(kCannotReadSource, job.sourcePath, error);
    return false;
  }
  if (const char* problem = SourceSizeProblem(size)) {
    *failure = Failure(problem, job.sourcePath);
    return false;
  }
  if (size != job.sourceSize) {
    *failure = Failure("Source file has changed", job.sourcePath);
    return false;
  }

  std::string name = FileNameOfPath(job.sourcePath);
  if (name.size() > kMaxHeaderText || !CopyText(job.sourceName, name.c_str())) {
    *failure = Failure("File name too long", job.sourcePath);
    return false;
  }
  if (job.rebuildMethod == 1 && !BatchCanCarry(job.sourceName)) {
    *failure = Failure(BatchNameRefused(), job.sourceName);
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
    bool overwrites = (job.rebuildMethod == 1 &&
                       platform::SamePath(folder + "\\" + kBatchFileName, job.sourcePath)) ||
                      platform::SamePath(ChecksumPath(*setBase), job.sourcePath);
    for (uint32_t i = 1; i <= job.segmentCount && !overwrites; ++i) {
      overwrites = platform::SamePath(SegmentPath(*setBase, i), job.sourcePath);
    }
    if (overwrites) {
      *failure = Failure("Segment would overwrite the source", job.sourcePath);
      return false;
    }
  }
  // Wherever the source lies, its line in the checksum file could not be told from the line of
  // the set's file of the same name, so the set's own verify and join would refuse it.
  const std::string key = ChecksumNameKey(name);
  bool namedLikeTheSet = key == ChecksumNameKey(ChecksumPath(prefix));
  for (uint32_t i = 1; i <= job.segmentCount && !namedLikeTheSet; ++i) {
    namedLikeTheSet = key == ChecksumNameKey(SegmentName(prefix, i));
  }
  if (namedLikeTheSet) {
    *failure = Failure("Source has the name of a file of its set; rename it first", job.sourcePath);
    return false;
  }
  return true;
}

// Starts the set in the folder: the first segment with its header, or the batch file.
bool StartSet(File& source, const std::string& setBase, JobFiles& files, SetHashing& hashing,
              JobFailure* failure) {
  OsError error;
  if (job.rebuildMethod == 1) {
    std::string batchPath = std::string(job.outputFolder) + kBatchFileName;
    if (!files.Create(batchPath, platform::kAttributeNormal, failure)) return false;
    std::string text = BatchText(job.segmentPrefix, job.segmentCount, job.sourceName);
    if (!files.current().file().Write(text.data(), static_cast<uint32_t>(text.size()), &error)) {
      *failure = Failure(kWriteError, batchPath, error);
      return false;
    }
    if (!files.KeepCurrent(failure)) return false;
    CopyText(job.outputFolder, setBase.c_str());
    return true;
  }

  job.headerLength = kHeaderLength;
  CopyText(job.outputFolder, setBase.c_str());
  if (!files.Create(SegmentPath(setBase, 1), platform::kAttributeNormal, failure)) return false;
  platform::FileTimes times;
  if (!source.GetTimes(&times, &error)) {
    *failure = Failure(kCannotReadSource, job.sourcePath, error);
    return false;
  }
  job.creationTime = times.creation;
  job.lastAccessTime = times.lastAccess;
  job.lastWriteTime = times.lastWrite;
  uint8_t header[kHeaderLength];
  EncodeHeader(HeaderOfJob(), header);
  if (!files.current().file().Write(header, kHeaderLength, &error)) {
    *failure = Failure(kWriteError, files.current().finalPath(), error);
    return false;
  }
  hashing.segment().Add(header, kHeaderLength);
  return true;
}

// One segment: its number and title, the media change, its file, and the payload of
// `payloadSize` bytes from `sourceOffset` on.
bool WriteSegment(JobHost& host, File& source, const std::string& setBase, uint64_t sourceOffset,
                  uint32_t payloadSize, JobFiles& files, SetHashing& hashing, JobFailure* failure) {
  bool headers = job.rebuildMethod == 0;
  ++job.segmentIndex;
  PublishTitle(job.segmentStatusText, sizeof job.segmentStatusText, "Vlipping File ",
               std::to_string(job.segmentIndex).c_str());
  const std::string segmentPath = SegmentPath(setBase, job.segmentIndex);
  if (job.removableMedia == 1 && job.segmentIndex != 1 &&
      !AwaitMedia(host, Failure("No media change possible", segmentPath), failure))
    return false;

  if (!headers || job.segmentIndex != 1) {
    if (!files.Create(segmentPath, platform::kAttributeNormal, failure)) return false;
    OsError error;
    if (headers && !files.current().file().Write(kMagic, kMagicLength, &error)) {
      *failure = Failure(kWriteError, segmentPath, error);
      return false;
    }
    if (headers) hashing.segment().Add(kMagic, kMagicLength);
  }
  CopyEnd from{&source, job.sourcePath, sourceOffset};
  CopyEnd to{&files.current().file(), segmentPath.c_str(), headers ? job.headerLength : 0};
  CopyDigests digests{&hashing.plain(), &hashing.segment()};
  if (CopySegment(host, CopyDirection::Split, payloadSize, from, to, headers && job.encrypt == 1,
                  failure, digests) != CopyOutcome::Copied) {
    return false;
  }
  if (!files.KeepCurrent(failure)) return false;
  hashing.EndSegment();
  job.headerLength = kMagicLength;
  return true;
}

bool WriteAllSegments(JobHost& host, File& source, const std::string& setBase, JobFiles& files,
                      SetHashing& hashing, JobFailure* failure) {
  if (job.lastSegmentSize != 0) --job.segmentCount;
  job.progressPercent = 0;
  job.segmentShare = kPercentScale / (job.segmentCount + 1);
  job.segmentIndex = 0;
  while (job.segmentIndex < job.segmentCount) {
    uint64_t sourceOffset = uint64_t{job.segmentIndex} * job.segmentSize;
    if (!WriteSegment(host, source, setBase, sourceOffset, job.segmentSize, files, hashing,
                      failure))
      return false;
  }
  if (job.lastSegmentSize != 0) {
    uint64_t sourceOffset = uint64_t{job.segmentIndex} * job.segmentSize;
    job.segmentSize = job.lastSegmentSize;
    if (!WriteSegment(host, source, setBase, sourceOffset, job.lastSegmentSize, files, hashing,
                      failure))
      return false;
  }
  return true;
}

// The checksum file, beside the last segment once every segment is complete: on removable
// media it goes onto the last medium, where the join looks for it.
bool WriteChecksumFile(const std::string& setBase, JobFiles& files, SetHashing& hashing,
                       JobFailure* failure) {
  if (!hashing.EndSet(failure)) return false;
  std::string path = ChecksumPath(setBase);
  if (!files.Create(path, platform::kAttributeNormal, failure)) return false;
  std::string text = ChecksumText(job.segmentPrefix, job.sourceName, hashing.digests());
  OsError error;
  if (!files.current().file().Write(text.data(), static_cast<uint32_t>(text.size()), &error)) {
    *failure = Failure(kWriteError, path, error);
    return false;
  }
  return files.KeepCurrent(failure);
}

}  // namespace

JobResult Split(JobHost& host) {
  JobFailure failure;
  File source;
  std::string setBase;
  if (!CheckBeforeWriting(&source, &setBase, &failure)) return ReportFailure(host, failure);

  PublishTitle(job.statusText, sizeof job.statusText, "Vlipping ", job.sourceName);
  host.StartProgress();

  JobFiles files;
  std::string folder = job.outputFolder;
  OsError error;
  if (platform::CreateFolder(folder, &error)) {
    if (job.removableMedia == 0) files.FolderCreated(folder);
  } else if (job.removableMedia == 0) {
    failure = Failure("Directory creation error", folder, error);
    failure.detailsInNotice = false;
    return ReportFailure(host, failure);
  }
  AppendText(job.outputFolder, "\\");

  SetHashing hashing;
  if (!StartSet(source, setBase, files, hashing, &failure) ||
      !WriteAllSegments(host, source, setBase, files, hashing, &failure) ||
      !WriteChecksumFile(setBase, files, hashing, &failure)) {
    files.Discard();
    return ReportFailure(host, failure);
  }
  files.Finish();
  source.Close();
  PublishLine1("Finished");
  job.progressPercent = 100;
  return JobResult();
}
