#include "engine/Join.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/CopySegment.h"
#include "engine/FirstSegment.h"
#include "engine/JobFiles.h"
#include "engine/MediaWait.h"
#include "engine/RecoveryFiles.h"
#include "engine/SegmentFormat.h"
#include "engine/SetCheck.h"
#include "engine/SetFiles.h"
#include "engine/SetRecovery.h"
#include "platform/FileNames.h"

using platform::File;
using platform::OsError;

namespace {

constexpr char kSizeMismatch[] = "Segments do not add up to the file's size";
constexpr char kCannotCreateFolder[] = "Cannot create folder";

// What the join works out of its options before it writes, and what it writes: its own state,
// which the options never hold.
struct JoinWork {
  std::string sourceName;    // of the restored file, in UTF-8
  std::string prefix;        // of the set's names as the restored name makes them (titles)
  std::string restoredPath;  // the output folder, "\" and the name
  std::vector<SetFile> setFiles;
  platform::FileIdentity foundAtStart;  // what held the restored file's name as the job started
  // The first segment's permission bits (POSIX), which the restored file gets.
  uint32_t permissions = platform::kDefaultPermissions;
  // The checksum file's digests, once read: at the start when it is there, else at the end (a
  // set on removable media keeps it on the last medium).
  bool checksumRead = false;
  SetDigests expected;
  uint64_t restoredSize = 0;  // bytes restored so far
  uint32_t firstPayload = 0;  // the first segment's plain payload, once it is joined
  JobFiles files;
  std::unique_ptr<SetHashing> hashing = std::make_unique<SetHashing>();
  // The first pass reads the set as it lies. When it finds damage that rebuilt segments could
  // mend (`mendable`), the recovery files beside the set rebuild them into files of the join's
  // own, and a second pass reads those in their place.
  bool firstPass = true;
  bool mendable = false;
  std::vector<std::string> recoveryPaths;  // found when first needed
  bool recoverySought = false;
  std::vector<bool> verified;  // by row of setFiles: matched the checksum file
  std::vector<std::unique_ptr<OutputFile>> rebuilt;
  std::map<std::string, std::string> rebuiltPaths;  // rule path -> rebuilt file
  std::vector<std::string> rebuiltNames;
};

// Where the first segment's payload starts: behind its header and the cipher's record.
uint64_t FirstPayloadOffset(const JobOptions& options) {
  return kHeaderLength + (options.cipher ? options.cipher->Record().size() : 0);
}

// A set whose cipher authenticates it proves itself as it is read: it is not hashed and not
// checked against its checksum file, whose lines serve the transport (ChecksumFile.h).
bool Authenticated(const JobOptions& options) {
  return options.cipher && options.cipher->Authenticates();
}

// Whether the segment `index`, whose first bytes are `head`, begins as a segment of the set. The
// first one must carry the set's magic (the cipher's, or the plain one); a later one only where the
// cipher has a magic of its own, since earlier versions never read a later segment's magic, and
// the 1.3 sets are read as they did.
bool HasTheSetsMagic(const JobOptions& options, uint32_t index, const std::vector<uint8_t>& head) {
  const char* magic = options.cipher ? options.cipher->Magic() : kMagic;
  if (index != 1 && std::memcmp(magic, kMagic, kMagicLength) == 0) return true;
  return head.size() >= kMagicLength && std::memcmp(head.data(), magic, kMagicLength) == 0;
}

// What the join says of a restored file that would take the place of the set's `file`.
const char* OverwriteFailure(SetFileKind kind) {
  switch (kind) {
    case SetFileKind::Segment:
      return "Restored file would overwrite a segment";
    case SetFileKind::ChecksumFile:
      return "Restored file would overwrite the checksum file";
    case SetFileKind::RecoveryFile:
      return "Restored file would overwrite a recovery file";
    case SetFileKind::BatchFile:
      break;
  }
  return "Restored file would overwrite a file of the set";
}

// The set's checksum file, where the host finds the set's files: under its name, or under the
// one that earlier versions gave it (LocateChecksumFile).
std::string LocatedChecksumFile(const JobOptions& options, JobHost& host) {
  return LocateChecksumFile(options.setBase,
                            [&host](const std::string& path) { return host.LocateSegment(path); });
}

// Everything that can be refused before the description is shown or a file is made.
bool CheckBeforeWriting(const JobOptions& options, JobHost& host, JoinWork& work,
                        JobFailure* failure) {
  if (const char* problem = HeaderProblem(options.header)) {
    *failure = Failure(problem, SegmentPath(options.setBase, 1));
    return false;
  }
  work.sourceName = RestoredNameOf(options.header);
  // A name that this system would alter (Windows drops a trailing dot) or take for a device
  // would restore another file, or none: refused, with the reason.
  if (const char* problem = platform::LocalNameProblem(work.sourceName)) {
    *failure = Failure(kNameNotUsable, work.sourceName);
    failure->reason = problem;
    return false;
  }
  // The restored path must fit whole: a cut path would name another file.
  work.restoredPath = options.outputFolder + "\\" + work.sourceName;
  if (work.restoredPath.size() > kLongestJobPath) {
    *failure = Failure("Path too long", work.restoredPath);
    return false;
  }
  // The partial name ends in ".partial", which no file of a set's does. The checksum file is the
  // set's too: read before the file takes its name, then lost.
  work.setFiles = SetFilesOfBase(options.setBase, options.header.segmentCount, SetVariant::Headers);
  for (const SetFile& file : work.setFiles) {
    const std::string located = file.kind == SetFileKind::ChecksumFile
                                    ? LocatedChecksumFile(options, host)
                                    : host.LocateSegment(file.path);
    if (platform::SamePath(located, work.restoredPath)) {
      *failure = Failure(OverwriteFailure(file.kind), work.restoredPath);
      return false;
    }
  }
  work.foundAtStart = platform::IdentityOf(work.restoredPath);
  work.permissions = platform::PermissionsOf(host.LocateSegment(SegmentPath(options.setBase, 1)));
  if (work.foundAtStart.exists && options.replacing == Replacing::Nothing) {
    *failure = Failure("File already exists", work.restoredPath);
    return false;
  }
  work.prefix = SegmentPrefixOf(work.sourceName.c_str());
  // A checksum file that is there now is read now: one that cannot be used stops the join
  // before it writes, and one that goes away meanwhile has been read. A set that authenticates
  // itself is never checked against it.
  if (options.verifyChecksum && !Authenticated(options)) {
    ChecksumFound found =
        ReadChecksumFile(LocatedChecksumFile(options, host), work.prefix, work.sourceName.c_str(),
                         options.header.segmentCount, &work.expected, failure);
    if (found == ChecksumFound::Unusable) return false;
    work.checksumRead = found == ChecksumFound::Read;
  }
  return true;
}

// Puts the complete restored file in place, replacing what `options.replacing` allows: a file
// that took the name while the join ran is never replaced unless anything may be.
bool KeepRestored(const JobOptions& options, JoinWork& work, JobFailure* failure) {
  switch (options.replacing) {
    case Replacing::Anything:
      return work.files.KeepCurrent(failure);
    case Replacing::Nothing:
      return work.files.KeepCurrentReplacingOnly(platform::FileIdentity(), failure);
    case Replacing::FileFoundAtStart:
      break;
  }
  return work.files.KeepCurrentReplacingOnly(work.foundAtStart, failure);
}

// The recovery files beside the set: in its folder and in the folder where the host finds its
// last segment (a console also looks in other folders). Sought once, when first needed, so that
// a join of a whole set never looks for them.
const std::vector<std::string>& FindRecovery(const JobOptions& options, JobHost& host,
                                             JoinWork& work) {
  if (work.recoverySought) return work.recoveryPaths;
  work.recoverySought = true;
  work.recoveryPaths = FindSetRecoveryFiles(
      options.setBase,
      host.LocateSegment(SegmentPath(options.setBase, options.header.segmentCount)));
  return work.recoveryPaths;
}

// Marks the pass's failure as one that rebuilt segments could mend; false, as the failed step.
bool Mendable(JoinWork& work) {
  work.mendable = true;
  return false;
}

// Opens the segment that the set's rule names `rulePath` for reading, in place, where the host
// locates it (`segmentPath`). While it cannot be opened (missing, or another medium in the
// drive) the user is asked for the right medium, as often as it takes, and it is located anew;
// a path that names no regular file is refused at once. Segments are only ever read: a set is
// the same after a join as before it.
bool OpenSegment(const JobOptions& options, JobHost& host, JobRun& run, JoinWork& work,
                 const std::string& rulePath, std::string* segmentPath, File* segment,
                 JobFailure* failure) {
  for (;;) {
    OsError error;
    const auto rebuilt = work.rebuiltPaths.find(rulePath);
    *segmentPath =
        rebuilt != work.rebuiltPaths.end() ? rebuilt->second : host.LocateSegment(rulePath);
    *segment = File::Open(*segmentPath, platform::OpenOptions(), &error);
    if (segment->IsOpen()) return true;
    // A pipe or a device of the segment's name is no missing medium: waiting cannot help.
    if (error.kind == platform::ErrorKind::NotRegularFile) {
      *failure = Failure(kCannotReadSegment, *segmentPath, error);
      return false;
    }
    // A set whose recovery files lie beside it is not asked for media: they lie with the set's
    // last segment, so the set is all in reach and the segment is lost, which they can rebuild.
    if (work.firstPass && !FindRecovery(options, host, work).empty()) {
      *failure = Failure(kCannotReadSegment, *segmentPath, error);
      return Mendable(work);
    }
    if (!AwaitMedia(host, run, Failure(kCannotReadSegment, *segmentPath, error), failure))
      return false;
  }
}

// Creates `folder` when nothing holds its name yet, as the job's own: a join that fails takes it
// back. A folder that is there already is the user's and is left as it is.
bool CreateMissingFolder(const std::string& folder, JoinWork& work, JobFailure* failure) {
  if (platform::IsDirectory(folder)) return true;
  OsError error;
  if (!platform::CreateFolder(folder, &error)) {
    *failure = Failure(kCannotCreateFolder, folder, error);
    return false;
  }
  work.files.FolderCreated(folder);
  return true;
}

// Gives the restored file the time stamps of the set's header.
bool RestoreTimes(const SegmentHeader& header, OutputFile& restored, JobFailure* failure) {
  OsError error;
  platform::FileTimes times;
  times.creation = header.creationTime;
  times.lastAccess = header.lastAccessTime;
  times.lastWrite = header.lastWriteTime;
  if (!restored.file().SetTimes(times, &error)) {
    *failure = Failure("Cannot set file times", restored.finalPath(), error);
    return false;
  }
  return true;
}

// The plain payload of the segment whose file has `size` bytes with its payload from
// `payloadOffset` on. False, with `failure`, when it holds none that the join can copy.
bool PayloadOf(const JobOptions& options, const std::string& segmentPath, uint64_t size,
               uint64_t payloadOffset, uint32_t* payload, JobFailure* failure) {
  // The payload must hold at least one byte: the progress arithmetic divides by its size.
  uint64_t plain = size > payloadOffset ? size - payloadOffset : 0;
  if (plain != 0 && options.cipher && !options.cipher->PlainLength(plain, &plain)) plain = 0;
  if (plain == 0) {
    *failure = Failure("Segment is too short", segmentPath);
    return false;
  }
  if (plain > UINT32_MAX) {
    *failure = Failure("Segment is too large", segmentPath);
    return false;
  }
  *payload = static_cast<uint32_t>(plain);
  return true;
}

// Appends the payload of the next segment to the restored file, deciphering it on the way when
// the set has a cipher. A read that fails (the medium taken out, a bad sector) takes the
// restored file back to where the segment began and asks for the medium again, so that the
// retry appends every byte of the segment once; the digests go back with it.
bool JoinSegment(const JobOptions& options, JobRun& run, JobHost& host, JoinWork& work,
                 JobFailure* failure) {
  ++run.segmentIndex;
  const uint32_t index = run.segmentIndex;
  const std::string rulePath = SegmentPath(options.setBase, index);
  run.segmentPath = rulePath;
  std::string segmentPath = rulePath;
  run.title.Publish("UnVlipping ", SegmentName(work.prefix, index));
  work.hashing->MarkSegmentStart();
  const uint64_t payloadOffset = index == 1 ? FirstPayloadOffset(options) : kMagicLength;
  OutputFile& restored = work.files.current();

  for (;;) {
    File segment;
    if (!OpenSegment(options, host, run, work, rulePath, &segmentPath, &segment, failure))
      return false;
    OsError error;
    uint64_t size = 0;
    if (!segment.Size(&size, &error)) {
      *failure = Failure(kCannotReadSegment, segmentPath, error);
      return false;
    }
    // From here on a failure is of the segment's bytes (cut, lengthened, changed), which a
    // rebuilt segment mends; a failed read of the medium is retried instead.
    uint32_t payload = 0;
    if (!PayloadOf(options, segmentPath, size, payloadOffset, &payload, failure))
      return Mendable(work);
    // A split gives every segment but the last the same payload; the last holds the rest, which
    // a count layout may make larger. A segment that lost or gained bytes shows here, also where
    // the header's 16-bit size cannot see it (a multiple of 65,536 bytes).
    if (index == 1) {
      work.firstPayload = payload;
    } else if (index < options.header.segmentCount && payload != work.firstPayload) {
      *failure = Failure(kSizeMismatch, segmentPath);
      return Mendable(work);
    }
    // The header or magic is read, not skipped: the segment's digest covers the whole file. A
    // failed read of it is a failed read of the segment, as one in its payload.
    std::vector<uint8_t> head(static_cast<size_t>(payloadOffset));
    uint32_t got = 0;
    CopyOutcome outcome = CopyOutcome::ReadFailed;
    if (!segment.ReadFully(head.data(), static_cast<uint32_t>(head.size()), &got, &error)) {
      *failure = Failure(kCannotReadSegment, segmentPath, error);
    } else if (got != head.size()) {
      error.message = "The file ended early";
      *failure = Failure(kCannotReadSegment, segmentPath, error);
      return Mendable(work);
    } else if (!HasTheSetsMagic(options, index, head)) {
      *failure = Failure(kSegmentNotOfTheSet, segmentPath);
      return Mendable(work);
    } else {
      if (index == 1 && options.cipher) options.cipher->BindHeader(head.data(), head.size());
      // A join that skips the check hashes nothing: the digests would go unread.
      CopyDigests digests;
      if (options.verifyChecksum && !Authenticated(options)) {
        work.hashing->segment().Add(head.data(), got);
        digests = CopyDigests{&work.hashing->segment(), &work.hashing->plain()};
        // With the 1.3 cipher, the payloads as stored too: a set that was never enciphered has
        // the checksum file's digest of the source there.
        if (options.cipher) digests.readAgain = &work.hashing->stored();
      }
      CopyEnd from{&segment, segmentPath.c_str(), payloadOffset};
      // A failure names the file being restored, never its partial name, which is the job's own.
      CopyEnd to{&restored.file(), restored.finalPath().c_str(), work.restoredSize};
      outcome = CopySegment(host, run, CopyDirection::Join, payload, from, to, options.cipher.get(),
                            failure, digests);
    }
    switch (outcome) {
      case CopyOutcome::Copied:
        work.hashing->EndSegment();
        work.restoredSize += payload;
        return true;
      case CopyOutcome::Stopped:
        // Bytes that the cipher refuses, or a segment that ended early as it was read; not a
        // cancelled job or a failed write of the restored file.
        if (!failure->files.empty() && failure->files.front() == segmentPath) Mendable(work);
        return false;
      case CopyOutcome::ReadFailed:
        break;
    }
    segment.Close();
    if (!work.hashing->BackToSegmentStart(failure)) return false;
    if (!restored.file().Truncate(work.restoredSize, &error)) {
      *failure = Failure(kWriteError, restored.finalPath(), error);
      return false;
    }
    // Without a media change the failed read, as CopySegment gave it, is the job's failure.
    if (!AwaitMedia(host, run, *failure, failure)) return false;
  }
}

// Once the last segment is read, checks every segment and the restored bytes against the
// checksum file, if the set has one and the check is wanted: as read at the start, or when it
// was not there then, as found now (the last medium is in the drive, where a split leaves it).
// False, with `failure` naming what does not match, when the restored file must not take its
// name.
bool CheckAgainstChecksumFile(const JobOptions& options, JobHost& host, JoinWork& work,
                              ChecksumFound* found, JobFailure* failure) {
  if (!options.verifyChecksum || Authenticated(options)) return true;
  if (!work.hashing->EndSet(failure)) return false;
  const SetDigests& expected = work.expected;
  *found = ChecksumFound::Read;
  // The host finds it as it finds the segments (a console also looks in other folders).
  if (!work.checksumRead)
    *found =
        ReadChecksumFile(LocatedChecksumFile(options, host), work.prefix, work.sourceName.c_str(),
                         options.header.segmentCount, &work.expected, failure);
  if (*found != ChecksumFound::Read) return *found == ChecksumFound::Absent;
  std::vector<uint32_t> damaged = DamagedSegments(expected, work.hashing->digests().segments);
  if (!damaged.empty()) {
    *failure = DamageFailure(work.prefix, damaged);
    // The segments that match need not be read again by a repair.
    work.verified.assign(work.setFiles.size(), false);
    for (size_t row = 0; row < work.setFiles.size(); ++row) {
      const SetFile& file = work.setFiles[row];
      work.verified[row] = file.kind == SetFileKind::Segment &&
                           std::find(damaged.begin(), damaged.end(), file.number) == damaged.end();
    }
    return Mendable(work);
  }
  if (expected.source != work.hashing->digests().source) {
    *failure = options.cipher && expected.source == work.hashing->storedPayloads()
                   ? NotEncipheredFailure(work.sourceName)
                   : WrongKeyFailure(options.cipher != nullptr, work.sourceName);
    return false;
  }
  return true;
}

// Rebuilds the segments that the first pass found damaged or missing from the recovery files
// beside the set into files of the join's own in the output folder, never into the set; the
// second pass reads them in their place. The segments that matched the checksum file are not
// read again. False, with `failure`, when the set has no recovery files or they find nothing to
// mend (the first pass's failure stands), when they are not enough (the shortfall, with the
// segments named), or when rebuilding failed.
bool RebuildSegments(const JobOptions& options, JobRun& run, JobHost& host, JoinWork& work,
                     JobFailure* failure) {
  const std::vector<std::string>& paths = FindRecovery(options, host, work);
  if (paths.empty()) return false;
  JobFailure unusable;
  SetRecovery recovery;
  const SetRecovery::Locate locate = [&](const SetFile& file) {
    return file.kind == SetFileKind::ChecksumFile ? LocatedChecksumFile(options, host)
                                                  : host.LocateSegment(file.path);
  };
  par2::SetCheck check;
  if (!recovery.Read(paths, work.setFiles, &unusable) ||
      !recovery.Check(locate, work.verified, &check, &unusable) || check.Intact())
    return false;
  if (!check.Repairable()) {
    *failure = ShortfallFailure(recovery, check);
    return false;
  }
  run.title.Publish("Rebuilding segments of ", work.sourceName);
  const SetRecovery::Create create = [&](int row, JobFailure* made) -> OutputFile* {
    // A described file that is not the set's is rebuilt too, and thrown away.
    const std::string name = row >= 0 ? work.setFiles[row].name : work.sourceName + ".rebuilt";
    work.rebuilt.push_back(std::make_unique<OutputFile>());
    OutputFile& file = *work.rebuilt.back();
    // With the set's permissions: a rebuilt segment holds what the set's own files hold.
    if (!file.Create(options.outputFolder + "\\" + name, platform::kAttributeNormal,
                     work.permissions, made, platform::Access::ReadWrite))
      return nullptr;
    if (row >= 0) work.rebuiltPaths[work.setFiles[row].path] = file.partialPath();
    return &file;
  };
  recovery.progress = [&](uint64_t, uint64_t) { return !host.StopRequested(); };
  RecoveryRepair repair;
  if (!recovery.Repair(check, locate, create, &repair, failure)) return false;
  for (size_t row : repair.rows) work.rebuiltNames.push_back(work.setFiles[row].name);
  return true;
}

// The rebuilt segments go, in any case: they are the join's own.
void DiscardRebuilt(JoinWork& work) {
  for (std::unique_ptr<OutputFile>& file : work.rebuilt) file->Discard();
  work.rebuilt.clear();
}

// One pass over the set into the restored file from its start, then the check against the
// checksum file.
bool JoinPass(const JobOptions& options, JobRun& run, JobHost& host, JoinWork& work,
              ChecksumFound* found, JobFailure* failure) {
  run.StartSegments(options.header.segmentCount, options.layout.lastSegmentSize != 0);
  while (run.segmentIndex < options.header.segmentCount) {
    if (!JoinSegment(options, run, host, work, failure)) return false;
  }
  return CheckAgainstChecksumFile(options, host, work, found, failure);
}

}  // namespace

JobResult Join(const JobOptions& options, JobRun& run, JobHost& host) {
  JobFailure failure;
  JoinWork work;
  if (!CheckBeforeWriting(options, host, work, &failure)) return Stopped(failure);

  if (!options.description.empty()) host.ShowDescription(options.description);

  if (options.createOutputFolder && !CreateMissingFolder(options.outputFolder, work, &failure))
    return Stopped(failure);
  const SegmentHeader& header = options.header;
  if (!work.files.Create(work.restoredPath, header.sourceAttributes, work.permissions, &failure)) {
    work.files.Discard();
    return Stopped(failure);
  }
  run.title.Publish("UnVlipping ", work.sourceName);
  host.StartProgress(run);

  ChecksumFound found = ChecksumFound::Absent;
  bool joined = JoinPass(options, run, host, work, &found, &failure);
  // Damage that rebuilt segments can mend: they are made, and the set is read once more with
  // them in the place of the damaged ones, from the restored file's start.
  if (!joined && work.mendable) {
    work.firstPass = false;
    OsError error;
    if (RebuildSegments(options, run, host, work, &failure)) {
      work.restoredSize = 0;
      run.bytesDone.store(0);
      work.hashing = std::make_unique<SetHashing>();
      if (!work.files.current().file().Truncate(0, &error)) {
        failure = Failure(kWriteError, work.files.current().partialPath(), error);
      } else {
        run.title.Publish("UnVlipping ", work.sourceName);
        joined = JoinPass(options, run, host, work, &found, &failure);
      }
    }
  }
  DiscardRebuilt(work);
  if (!joined) {
    work.files.Discard();
    return Stopped(failure);
  }
  // The header keeps the low 16 bits of the file's size. A last segment cut short (by a split of
  // an earlier version ended while it wrote it, an incomplete copy) shows here unless it lost a
  // multiple of 65,536 bytes, and must not end as finished.
  if ((work.restoredSize & 0xFFFF) != (header.sourceSize & 0xFFFF)) {
    work.files.Discard();
    return Stopped(Failure(kSizeMismatch, SegmentPath(options.setBase, 1)));
  }
  if (!RestoreTimes(header, work.files.current(), &failure) ||
      !KeepRestored(options, work, &failure)) {
    work.files.Discard();
    return Stopped(failure);
  }
  work.files.Finish();
  run.title.Publish("Finished");
  run.progressPercent = 100;
  JobResult result;
  result.unverified = found != ChecksumFound::Read && !Authenticated(options);
  result.rebuiltSegments = std::move(work.rebuiltNames);
  return result;
}
