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
#include "engine/SetCheck.h"
#include "engine/Text.h"
#include "platform/FileNames.h"

using platform::File;
using platform::OsError;

namespace {

constexpr char kSizeMismatch[] = "Segments do not add up to the file's size";

// The set's checksum file, where the host finds the set's files.
std::string LocatedChecksumFile(JobHost& host) {
  return LocateChecksumFile(job.segmentBase,
                            [&host](const std::string& path) { return host.LocateSegment(path); });
}

// Everything that can be refused before the description is shown or a file is made.
bool CheckBeforeWriting(JobHost& host, char (&restoredPath)[300], JobFailure* failure) {
  if (const char* problem = HeaderProblem(HeaderOfJob())) {
    *failure = Failure(problem, SegmentPath(job.segmentBase, 1));
    return false;
  }
  // A name that this system would alter (Windows drops a trailing dot) or take for a device
  // would restore another file, or none: refused, with the reason.
  if (const char* problem = platform::LocalNameProblem(job.sourceName)) {
    *failure = Failure(kNameNotUsable, job.sourceName);
    failure->reason = problem;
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
    if (platform::SamePath(host.LocateSegment(SegmentPath(job.segmentBase, i)), restoredPath)) {
      *failure = Failure("Restored file would overwrite a segment", restoredPath);
      return false;
    }
  }
  // The checksum file is the set's too: read before the file takes its name, then lost.
  if (platform::SamePath(LocatedChecksumFile(host), restoredPath)) {
    *failure = Failure("Restored file would overwrite the checksum file", restoredPath);
    return false;
  }
  return true;
}

// Opens the segment that the set's rule names `rulePath` for reading, in place, where the host
// locates it (`segmentPath`). While it cannot be opened (missing, or another medium in the
// drive) the user is asked for the right medium, as often as it takes, and it is located anew;
// a path that names no regular file is refused at once. Segments are only ever read: a set is
// the same after a join as before it.
bool OpenSegment(JobHost& host, const std::string& rulePath, std::string* segmentPath,
                 File* segment, JobFailure* failure) {
  for (;;) {
    OsError error;
    *segmentPath = host.LocateSegment(rulePath);
    *segment = File::Open(*segmentPath, platform::OpenOptions(), &error);
    if (segment->IsOpen()) return true;
    // A pipe or a device of the segment's name is no missing medium: waiting cannot help.
    if (error.kind == platform::ErrorKind::NotRegularFile) {
      *failure = Failure(kCannotReadSegment, *segmentPath, error);
      return false;
    }
    if (!AwaitMedia(host, Failure(kCannotReadSegment, *segmentPath, error), failure)) return false;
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

// Appends the payload of the next segment to the restored file, which holds `restoredSize`
// bytes, deciphering it on the way when asked. `firstPayload` is the first segment's payload
// size, recorded when the first one is joined. A read that fails (the medium taken out, a bad
// sector) takes the restored file back to `restoredSize` and asks for the medium again, so
// that the retry appends every byte of the segment once; the digests go back with it.
bool JoinSegment(JobHost& host, OutputFile& restored, uint64_t restoredSize, uint32_t* firstPayload,
                 SetHashing& hashing, JobFailure* failure) {
  ++job.segmentIndex;
  const std::string rulePath = SegmentPath(job.segmentBase, job.segmentIndex);
  std::string segmentPath = rulePath;
  std::string name = SegmentName(job.segmentPrefix, job.segmentIndex);
  PublishTitle(job.statusText, sizeof job.statusText, "UnVlipping ", name.c_str());
  hashing.MarkSegmentStart();

  for (;;) {
    File segment;
    if (!OpenSegment(host, rulePath, &segmentPath, &segment, failure)) return false;
    OsError error;
    uint64_t size = 0;
    if (!segment.Size(&size, &error)) {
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
    // A split gives every segment but the last the same payload; the last holds the rest, which
    // a count layout may make larger. A segment that lost or gained bytes shows here, also where
    // the header's 16-bit size cannot see it (a multiple of 65,536 bytes).
    if (job.segmentIndex == 1) {
      *firstPayload = job.segmentSize;
    } else if (job.segmentIndex < job.segmentCount && job.segmentSize != *firstPayload) {
      *failure = Failure(kSizeMismatch, segmentPath);
      return false;
    }
    // The header or magic is read, not skipped: the segment's digest covers the whole file. A
    // failed read of it is a failed read of the segment, as one in its payload.
    uint8_t head[kHeaderLength];
    uint32_t got = 0;
    CopyOutcome outcome = CopyOutcome::ReadFailed;
    if (!segment.ReadFully(head, job.headerLength, &got, &error)) {
      *failure = Failure(kCannotReadSegment, segmentPath, error);
    } else if (got != job.headerLength) {
      error.message = "The file ended early";
      *failure = Failure(kCannotReadSegment, segmentPath, error);
      return false;
    } else {
      // A join that skips the check hashes nothing: the digests would go unread.
      CopyDigests digests;
      if (job.verifyChecksum == 1) {
        hashing.segment().Add(head, got);
        digests = CopyDigests{&hashing.segment(), &hashing.plain()};
      }
      CopyEnd from{&segment, segmentPath.c_str(), job.headerLength};
      CopyEnd to{&restored.file(), restored.partialPath().c_str(), restoredSize};
      outcome = CopySegment(host, CopyDirection::Join, job.segmentSize, from, to, job.encrypt == 1,
                            failure, digests);
    }
    switch (outcome) {
      case CopyOutcome::Copied:
        job.headerLength = kMagicLength;
        hashing.EndSegment();
        return true;
      case CopyOutcome::Stopped:
        return false;
      case CopyOutcome::ReadFailed:
        break;
    }
    segment.Close();
    if (!hashing.BackToSegmentStart(failure)) return false;
    if (!restored.file().Truncate(restoredSize, &error)) {
      *failure = Failure(kWriteError, restored.partialPath(), error);
      return false;
    }
    // Without a media change the failed read, as CopySegment gave it, is the job's failure.
    if (!AwaitMedia(host, *failure, failure)) return false;
  }
}

// Once the last segment is read (its medium is in the drive, where a split leaves the checksum
// file), checks every segment and the restored bytes against the checksum file, if the set has
// one and the check is wanted. False, with `failure` naming what does not match, when the
// restored file must not take its name.
bool CheckAgainstChecksumFile(JobHost& host, SetHashing& hashing, ChecksumFound* found,
                              JobFailure* failure) {
  if (job.verifyChecksum == 0) return true;
  if (!hashing.EndSet(failure)) return false;
  SetDigests expected;
  // The host finds it as it finds the segments (a console also looks in other folders).
  *found = ReadChecksumFile(LocatedChecksumFile(host), job.segmentPrefix, job.sourceName,
                            job.segmentCount, &expected, failure);
  if (*found != ChecksumFound::Read) return *found == ChecksumFound::Absent;
  std::vector<uint32_t> damaged = DamagedSegments(expected, hashing.digests().segments);
  if (!damaged.empty()) {
    *failure = DamageFailure(job.segmentPrefix, damaged);
    return false;
  }
  if (expected.source != hashing.digests().source) {
    *failure = WrongKeyFailure(job.encrypt == 1, job.sourceName);
    return false;
  }
  return true;
}

}  // namespace

JobResult Join(JobHost& host) {
  JobFailure failure;
  job.headerLength = kHeaderLength;
  char restoredPath[300];
  if (!CheckBeforeWriting(host, restoredPath, &failure)) return ReportFailure(host, failure);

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
  job.segmentShare = kPercentScale / (job.segmentCount + 1);
  job.segmentIndex = 0;
  uint64_t restoredSize = 0;
  uint32_t firstPayload = 0;
  SetHashing hashing;
  while (job.segmentIndex < job.segmentCount) {
    if (!JoinSegment(host, files.current(), restoredSize, &firstPayload, hashing, &failure)) {
      files.Discard();
      return ReportFailure(host, failure);
    }
    restoredSize += job.segmentSize;
  }
  ChecksumFound found = ChecksumFound::Absent;
  if (!CheckAgainstChecksumFile(host, hashing, &found, &failure)) {
    files.Discard();
    return ReportFailure(host, failure);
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
  JobResult result;
  result.unverified = found != ChecksumFound::Read;
  return result;
}
