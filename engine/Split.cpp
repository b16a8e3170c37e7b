#include "engine/Split.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/BatchFile.h"
#include "engine/ChecksumFile.h"
#include "engine/CopySegment.h"
#include "engine/JobFiles.h"
#include "engine/MediaWait.h"
#include "engine/SegmentFormat.h"
#include "engine/SetCheck.h"
#include "engine/SetFiles.h"
#include "engine/Sizing.h"

using platform::File;
using platform::OsError;

namespace {

// What the split works out of its options before it writes, and the files it writes: its own
// state, which the options never hold.
struct SplitWork {
  File source;
  uint32_t attributes = 0;  // the source's
  // The source's permission bits (POSIX), which every file of the set gets: a set is as private
  // as its source.
  uint32_t permissions = platform::kDefaultPermissions;
  std::string sourceName;  // the source's file name, which the set carries
  std::string prefix;      // of the set's names
  std::string setBase;     // the output folder, "\" and the prefix
  std::vector<SetFile> setFiles;
  SegmentCipher* cipher = nullptr;  // the options' cipher for a set with headers, else none
  JobFiles files;
  SetHashing hashing;
};

bool Headers(const JobOptions& options) {
  return options.variant == SetVariant::Headers;
}

// Everything that can be refused before a byte is written.
bool CheckBeforeWriting(const JobOptions& options, SplitWork& work, JobFailure* failure) {
  const SegmentLayout& layout = options.layout;
  if (const char* problem = LayoutProblem(options.sourceSize, layout)) {
    *failure = Failure(problem, options.sourcePath);
    return false;
  }
  OsError error;
  work.attributes = platform::GetAttributes(options.sourcePath);
  work.permissions = platform::PermissionsOf(options.sourcePath);
  work.source = File::Open(options.sourcePath, platform::OpenOptions(), &error);
  if (!work.source.IsOpen()) {
    *failure = Failure("Cannot open source file", options.sourcePath, error);
    return false;
  }
  uint64_t size = 0;
  if (!work.source.Size(&size, &error)) {
    *failure = Failure(kCannotReadSource, options.sourcePath, error);
    return false;
  }
  if (const char* problem = SourceSizeProblem(size)) {
    *failure = Failure(problem, options.sourcePath);
    return false;
  }
  if (size != options.sourceSize) {
    *failure = Failure("Source file has changed", options.sourcePath);
    return false;
  }

  work.sourceName = FileNameOfPath(options.sourcePath.c_str());
  if (work.sourceName.size() > kMaxHeaderText) {
    *failure = Failure("File name too long", options.sourcePath);
    return false;
  }
  if (options.variant == SetVariant::RawPieces && !BatchCanCarry(work.sourceName.c_str())) {
    *failure = Failure(BatchNameRefused(), work.sourceName);
    return false;
  }
  work.prefix = SegmentPrefixOf(work.sourceName.c_str());
  const std::string& folder = options.outputFolder;
  work.setBase = folder + "\\" + work.prefix;
  if (work.setBase.size() > kLongestJobPath) {
    *failure = Failure("Path too long", work.setBase);
    return false;
  }
  work.setFiles = SetFiles(folder, work.prefix, layout.segmentCount, options.variant);
  // Only a folder that exists already (removable media) can hold the source.
  if (platform::IsDirectory(folder)) {
    for (const SetFile& file : work.setFiles) {
      if (platform::SamePath(file.path, options.sourcePath)) {
        *failure = Failure("Segment would overwrite the source", options.sourcePath);
        return false;
      }
    }
  }
  // Wherever the source lies, its line in the checksum file could not be told from the line of
  // the set's file of the same name, so the set's own verify and join would refuse it. The
  // batch file is named from no prefix: it can be told apart.
  const std::string key = ChecksumNameKey(work.sourceName);
  for (const SetFile& file : work.setFiles) {
    if (file.kind != SetFileKind::BatchFile && key == ChecksumNameKey(file.name)) {
      *failure =
          Failure("Source has the name of a file of its set; rename it first", options.sourcePath);
      return false;
    }
  }
  work.cipher = Headers(options) ? options.cipher.get() : nullptr;
  return true;
}

// The header of the set's first segment: the options' description, the source's name, size,
// time stamps and attributes.
SegmentHeader HeaderOfSplit(const JobOptions& options, const SplitWork& work,
                            const platform::FileTimes& times) {
  SegmentHeader header;
  header.segmentCount = options.layout.segmentCount;
  header.useDescription = options.useDescription ? 1 : 0;
  // A text keeps at most the field's bytes here; EncodeHeader cuts it between characters.
  std::strncpy(header.description, options.description.c_str(), kHeaderTextField);
  std::strncpy(header.sourceName, work.sourceName.c_str(), kHeaderTextField);
  header.sourceSize = static_cast<uint32_t>(options.sourceSize & 0xFFFF);  // the format keeps 16
  header.creationTime = times.creation;
  header.lastAccessTime = times.lastAccess;
  header.lastWriteTime = times.lastWrite;
  header.sourceAttributes = work.attributes;
  return header;
}

// The magic that begins each of the set's segments.
const char* SetMagic(const SplitWork& work) {
  return work.cipher ? work.cipher->Magic() : kMagic;
}

// A set that its cipher authenticates keeps no digest of its plain source (ChecksumFile.h).
bool HashesTheSource(const SplitWork& work) {
  return !work.cipher || !work.cipher->Authenticates();
}

// Starts the set in the folder: the first segment with its header (and the cipher's record),
// or the batch file. `*payloadOffset` receives where the first payload starts in its segment.
bool StartSet(const JobOptions& options, SplitWork& work, uint64_t* payloadOffset,
              JobFailure* failure) {
  OsError error;
  if (!Headers(options)) {
    const std::string& batchPath = FindSetFile(work.setFiles, SetFileKind::BatchFile)->path;
    if (!work.files.Create(batchPath, platform::kAttributeNormal, work.permissions, failure))
      return false;
    std::string text =
        BatchText(work.prefix.c_str(), options.layout.segmentCount, work.sourceName.c_str());
    if (!work.files.current().file().Write(text.data(), static_cast<uint32_t>(text.size()),
                                           &error)) {
      *failure = Failure(kWriteError, batchPath, error);
      return false;
    }
    *payloadOffset = 0;
    return work.files.KeepCurrent(failure);
  }

  if (!work.files.Create(SegmentPath(work.setBase, 1), platform::kAttributeNormal, work.permissions,
                         failure))
    return false;
  platform::FileTimes times;
  if (!work.source.GetTimes(&times, &error)) {
    *failure = Failure(kCannotReadSource, options.sourcePath, error);
    return false;
  }
  std::vector<uint8_t> start(kHeaderLength);
  EncodeHeader(HeaderOfSplit(options, work, times), start.data());
  std::memcpy(start.data(), SetMagic(work), kMagicLength);
  if (work.cipher) {
    const std::string record = work.cipher->Record();
    start.insert(start.end(), record.begin(), record.end());
    work.cipher->BindHeader(start.data(), start.size());
  }
  if (!work.files.current().file().Write(start.data(), static_cast<uint32_t>(start.size()),
                                         &error)) {
    *failure = Failure(kWriteError, work.files.current().finalPath(), error);
    return false;
  }
  work.hashing.segment().Add(start.data(), start.size());
  *payloadOffset = start.size();
  return true;
}

// The next segment: its number and title, the media change, its file, and the payload of
// `payloadSize` bytes from `sourceOffset` on; `payloadOffset` is where the payload starts in the
// segment's file (the first segment's file holds its header already).
bool WriteSegment(const JobOptions& options, JobRun& run, JobHost& host, SplitWork& work,
                  uint64_t sourceOffset, uint32_t payloadSize, uint64_t payloadOffset,
                  JobFailure* failure) {
  const bool headers = Headers(options);
  ++run.segmentIndex;
  run.title.Publish("Vlipping File ", std::to_string(run.segmentIndex));
  run.segmentPath = SegmentPath(work.setBase, run.segmentIndex);
  const std::string& segmentPath = run.segmentPath;
  if (options.removableMedia && run.segmentIndex != 1 &&
      !AwaitMedia(host, run, Failure("No media change possible", segmentPath), failure))
    return false;

  if (!headers || run.segmentIndex != 1) {
    if (!work.files.Create(segmentPath, platform::kAttributeNormal, work.permissions, failure))
      return false;
    OsError error;
    if (headers && !work.files.current().file().Write(SetMagic(work), kMagicLength, &error)) {
      *failure = Failure(kWriteError, segmentPath, error);
      return false;
    }
    if (headers) work.hashing.segment().Add(SetMagic(work), kMagicLength);
  }
  CopyEnd from{&work.source, options.sourcePath.c_str(), sourceOffset};
  CopyEnd to{&work.files.current().file(), segmentPath.c_str(), payloadOffset};
  CopyDigests digests{HashesTheSource(work) ? &work.hashing.plain() : nullptr,
                      &work.hashing.segment()};
  if (CopySegment(host, run, CopyDirection::Split, payloadSize, from, to, work.cipher, failure,
                  digests) != CopyOutcome::Copied) {
    return false;
  }
  if (!work.files.KeepCurrent(failure)) return false;
  work.hashing.EndSegment();
  return true;
}

// The full segments in a loop, then a separate last one. `firstOffset` is where the first
// payload starts in its segment; every later one follows its magic (raw pieces: nothing).
bool WriteAllSegments(const JobOptions& options, JobRun& run, JobHost& host, SplitWork& work,
                      uint64_t firstOffset, JobFailure* failure) {
  const SegmentLayout& layout = options.layout;
  const bool separateLast = layout.lastSegmentSize != 0;
  const uint32_t loopSegments = separateLast ? layout.segmentCount - 1 : layout.segmentCount;
  const uint64_t laterOffset = Headers(options) ? kMagicLength : 0;
  run.StartSegments(loopSegments, separateLast);
  while (run.segmentIndex < layout.segmentCount) {
    const bool last = separateLast && run.segmentIndex == loopSegments;
    const uint64_t sourceOffset = uint64_t{run.segmentIndex} * layout.segmentSize;
    const uint32_t payloadSize = last ? layout.lastSegmentSize : layout.segmentSize;
    const uint64_t payloadOffset = run.segmentIndex == 0 ? firstOffset : laterOffset;
    if (!WriteSegment(options, run, host, work, sourceOffset, payloadSize, payloadOffset, failure))
      return false;
  }
  return true;
}

// The checksum file, beside the last segment once every segment is complete: on removable
// media it goes onto the last medium, where the join looks for it.
bool WriteChecksumFile(SplitWork& work, JobFailure* failure) {
  if (!work.hashing.EndSet(failure)) return false;
  const std::string& path = FindSetFile(work.setFiles, SetFileKind::ChecksumFile)->path;
  if (!work.files.Create(path, platform::kAttributeNormal, work.permissions, failure)) return false;
  std::string text =
      ChecksumText(work.prefix, HashesTheSource(work) ? work.sourceName.c_str() : nullptr,
                   work.hashing.digests());
  OsError error;
  if (!work.files.current().file().Write(text.data(), static_cast<uint32_t>(text.size()), &error)) {
    *failure = Failure(kWriteError, path, error);
    return false;
  }
  return work.files.KeepCurrent(failure);
}

}  // namespace

JobResult Split(const JobOptions& options, JobRun& run, JobHost& host) {
  JobFailure failure;
  SplitWork work;
  if (!CheckBeforeWriting(options, work, &failure)) return Stopped(failure);

  run.title.Publish("Vlipping ", work.sourceName);
  host.StartProgress(run);

  const std::string& folder = options.outputFolder;
  OsError error;
  if (platform::CreateFolder(folder, &error)) {
    if (!options.removableMedia) work.files.FolderCreated(folder);
  } else if (!options.removableMedia) {
    failure = Failure("Directory creation error", folder, error);
    failure.detailsInNotice = false;
    return Stopped(failure);
  }

  uint64_t firstOffset = 0;
  if (!StartSet(options, work, &firstOffset, &failure) ||
      !WriteAllSegments(options, run, host, work, firstOffset, &failure) ||
      !WriteChecksumFile(work, &failure)) {
    work.files.Discard();
    return Stopped(failure);
  }
  work.files.Finish();
  work.source.Close();
  run.title.Publish("Finished");
  run.progressPercent = 100;
  return JobResult();
}
