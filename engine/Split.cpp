#include "engine/Split.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/BatchFile.h"
#include "engine/ChecksumFile.h"
#include "engine/CopySegment.h"
#include "engine/JobFiles.h"
#include "engine/MediaWait.h"
#include "engine/RecoveryFiles.h"
#include "engine/SegmentFormat.h"
#include "engine/SetCheck.h"
#include "engine/SetFiles.h"
#include "engine/Sizing.h"
#include "engine/SplitRecovery.h"
#include "par2/Packets.h"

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
  std::vector<uint8_t> start;       // the first segment's header and the cipher's record
  JobFiles files;
  SetHashing hashing;
  std::unique_ptr<SplitRecovery> recovery;  // when the options ask for recovery files
};

bool Headers(const JobOptions& options) {
  return options.variant == SetVariant::Headers;
}

// False, with `failure`, when the source would be one of the set's `files` or could not be told
// from one in the checksum file.
bool SourceApartFrom(const JobOptions& options, const SplitWork& work,
                     const std::vector<SetFile>& files, JobFailure* failure) {
  // Only a folder that exists already (removable media) can hold the source.
  if (platform::IsDirectory(options.outputFolder)) {
    for (const SetFile& file : files) {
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
  for (const SetFile& file : files) {
    if (file.kind != SetFileKind::BatchFile && key == ChecksumNameKey(file.name)) {
      *failure =
          Failure("Source has the name of a file of its set; rename it first", options.sourcePath);
      return false;
    }
  }
  return true;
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
  if (!SourceApartFrom(options, work, work.setFiles, failure)) return false;
  if (options.recoveryPercent > kMaxRecoveryPercent) {
    *failure = Failure(kRecoveryOutOfRange);
    return false;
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

// The first segment's start, for a set with headers: its header with the source's time stamps,
// and the cipher's record, which the cipher is then bound to.
bool ComposeStart(const JobOptions& options, SplitWork& work, JobFailure* failure) {
  if (!Headers(options)) return true;
  OsError error;
  platform::FileTimes times;
  if (!work.source.GetTimes(&times, &error)) {
    *failure = Failure(kCannotReadSource, options.sourcePath, error);
    return false;
  }
  std::vector<uint8_t>& start = work.start;
  start.assign(kHeaderLength, 0);
  EncodeHeader(HeaderOfSplit(options, work, times), start.data());
  std::memcpy(start.data(), SetMagic(work), kMagicLength);
  if (work.cipher) {
    const std::string record = work.cipher->Record();
    start.insert(start.end(), record.begin(), record.end());
    work.cipher->BindHeader(start.data(), start.size());
  }
  return true;
}

// The payload of segment `number` (from 1) of the layout: its size and where it starts in the
// source.
uint32_t PayloadSize(const SegmentLayout& layout, uint32_t number) {
  const bool last = number == layout.segmentCount && layout.lastSegmentSize != 0;
  return last ? layout.lastSegmentSize : layout.segmentSize;
}

// The set's files as the recovery data covers them, in the order the split writes them: each
// one's stored size, and the hash of its first 16 KiB as stored, which the source and the cipher
// give before anything is written.
bool RecoveryInputs(const JobOptions& options, SplitWork& work,
                    std::vector<par2::InputFile>* inputs, std::vector<std::string>* paths,
                    JobFailure* failure) {
  const bool headers = Headers(options);
  for (const SetFile& file : work.setFiles) {
    if (file.kind != SetFileKind::BatchFile) continue;
    const std::string text =
        BatchText(work.prefix.c_str(), options.layout.segmentCount, work.sourceName.c_str());
    inputs->push_back({file.name, text.size(), par2::HeadHash(text.data(), text.size())});
    paths->push_back(file.path);
  }
  std::vector<uint8_t> plain;
  std::vector<uint8_t> head;
  OsError error;
  for (const SetFile& file : work.setFiles) {
    if (file.kind != SetFileKind::Segment) continue;
    const uint32_t payload = PayloadSize(options.layout, file.number);
    const uint64_t stored = work.cipher ? payload + work.cipher->Overhead(payload) : payload;
    if (!headers)
      head.clear();
    else if (file.number == 1)
      head = work.start;
    else
      head.assign(SetMagic(work), SetMagic(work) + kMagicLength);
    const uint64_t size = head.size() + stored;
    // The head's share of the payload, in whole chunks of the cipher unless that is all of it.
    const size_t wanted = par2::kHeadSize > head.size() ? par2::kHeadSize - head.size() : 0;
    const uint32_t chunk = work.cipher ? std::max<uint32_t>(work.cipher->ChunkSize(), 1) : 1;
    const uint32_t length =
        static_cast<uint32_t>(std::min<uint64_t>(payload, (wanted + chunk - 1) / chunk * chunk));
    plain.resize(length);
    uint32_t got = 0;
    if (!work.source.Seek(uint64_t{file.number - 1} * options.layout.segmentSize, &error) ||
        !work.source.ReadFully(plain.data(), length, &got, &error)) {
      *failure = Failure(kCannotReadSource, options.sourcePath, error);
      return false;
    }
    if (got != length) {
      error.message = "The file ended early";
      *failure = Failure(kCannotReadSource, options.sourcePath, error);
      return false;
    }
    const size_t lead = head.size();
    if (work.cipher) {
      head.resize(lead + length + static_cast<size_t>(work.cipher->Overhead(length)));
      PayloadBlock block{file.number, payload, 0, length};
      if (const char* refused = work.cipher->Encipher(block, plain.data(), &head[lead], &error)) {
        *failure = Failure(refused, file.path, error);
        return false;
      }
    } else {
      head.insert(head.end(), plain.begin(), plain.end());
    }
    inputs->push_back({file.name, size, par2::HeadHash(head.data(), head.size())});
    paths->push_back(file.path);
  }
  // The copy reads the source from its start.
  if (!work.source.Seek(0, &error)) {
    *failure = Failure(kCannotReadSource, options.sourcePath, error);
    return false;
  }
  return true;
}

// What is worked out after the checks and before a byte is written: the first segment's start
// and, when asked for, the plan of the recovery files, whose names join the set's files.
bool PrepareSet(const JobOptions& options, JobHost& host, SplitWork& work, JobFailure* failure) {
  if (!ComposeStart(options, work, failure)) return false;
  if (options.recoveryPercent == 0) return true;
  std::vector<par2::InputFile> inputs;
  std::vector<std::string> paths;
  if (!RecoveryInputs(options, work, &inputs, &paths, failure)) return false;
  work.recovery =
      std::make_unique<SplitRecovery>(work.files, options.outputFolder, work.permissions);
  if (!work.recovery->Start(std::move(inputs), std::move(paths), work.prefix,
                            options.recoveryPercent, options.removableMedia, host, failure))
    return false;
  const std::vector<SetFile> recoveryFiles =
      SetFiles(options.outputFolder, work.prefix, 0, options.variant, work.recovery->Names());
  std::vector<SetFile> added;
  for (const SetFile& file : recoveryFiles)
    if (file.kind == SetFileKind::RecoveryFile) added.push_back(file);
  if (!SourceApartFrom(options, work, added, failure)) return false;
  work.setFiles.insert(work.setFiles.end(), added.begin(), added.end());
  return true;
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
    if (work.recovery &&
        !work.recovery->Take(reinterpret_cast<const uint8_t*>(text.data()), text.size(), failure))
      return false;
    *payloadOffset = 0;
    return work.files.KeepCurrent(failure);
  }

  if (!work.files.Create(SegmentPath(work.setBase, 1), platform::kAttributeNormal, work.permissions,
                         failure))
    return false;
  const std::vector<uint8_t>& start = work.start;
  if (!work.files.current().file().Write(start.data(), static_cast<uint32_t>(start.size()),
                                         &error)) {
    *failure = Failure(kWriteError, work.files.current().finalPath(), error);
    return false;
  }
  work.hashing.segment().Add(start.data(), start.size());
  if (work.recovery && !work.recovery->Take(start.data(), start.size(), failure)) return false;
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
    if (headers) {
      const auto* magic = reinterpret_cast<const uint8_t*>(SetMagic(work));
      work.hashing.segment().Add(magic, kMagicLength);
      if (work.recovery && !work.recovery->Take(magic, kMagicLength, failure)) return false;
    }
  }
  CopyEnd from{&work.source, options.sourcePath.c_str(), sourceOffset};
  CopyEnd to{&work.files.current().file(), segmentPath.c_str(), payloadOffset};
  CopyDigests digests{HashesTheSource(work) ? &work.hashing.plain() : nullptr,
                      &work.hashing.segment(), nullptr, work.recovery.get()};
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
    const uint64_t sourceOffset = uint64_t{run.segmentIndex} * layout.segmentSize;
    const uint32_t payloadSize = PayloadSize(layout, run.segmentIndex + 1);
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

// The recovery files, beside the checksum file once every other file is complete: on removable
// media onto a medium of their own after the last segment's, asked for as a segment's is.
bool WriteRecoveryFiles(const JobOptions& options, JobRun& run, JobHost& host, SplitWork& work,
                        JobFailure* failure) {
  if (!work.recovery) return true;
  run.title.Publish("Vlipping recovery files");
  const std::string& first = FindSetFile(work.setFiles, SetFileKind::RecoveryFile)->path;
  run.segmentPath = first;
  if (options.removableMedia &&
      !AwaitMedia(host, run, Failure("No media change possible", first), failure))
    return false;
  return work.recovery->Finish(failure) && work.files.KeepExtras(failure);
}

}  // namespace

JobResult Split(const JobOptions& options, JobRun& run, JobHost& host) {
  JobFailure failure;
  SplitWork work;
  if (!CheckBeforeWriting(options, work, &failure)) return Stopped(failure);

  run.title.Publish("Vlipping ", work.sourceName);
  host.StartProgress(run);

  if (!PrepareSet(options, host, work, &failure)) return Stopped(failure);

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
      !WriteChecksumFile(work, &failure) ||
      !WriteRecoveryFiles(options, run, host, work, &failure)) {
    work.files.Discard();
    return Stopped(failure);
  }
  work.files.Finish();
  work.source.Close();
  run.title.Publish("Finished");
  run.progressPercent = 100;
  return JobResult();
}
