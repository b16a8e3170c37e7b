// The files a job makes, and the one contract for all of them: a file is written under a
// partial name beside its final one and takes its final name only when it is complete; a job
// that fails takes back what is its own. As with LLVM's TempFile, keeping and discarding are
// explicit steps and the destructors are only a backstop for a path that forgot them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/JobFailure.h"
#include "platform/Files.h"

// What a join says when a file that it may not replace took the restored file's name while it
// ran, and what became of both.
constexpr char kNameTakenMeanwhile[] = "Another file took the name during the join";
constexpr char kNameTakenKept[] = "it is kept, and the file was not restored";

// One file being written. Until Keep() its bytes lie under the partial name, so a file of the
// final name is never a cut one: it is the whole result or whatever was there before.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the partial file for `finalPath`, given `attributes` and (POSIX) `permissions`,
  // under a name that nobody uses yet: a file of that name may be the user's own or what an
  // ended job left, and is never emptied or removed. Any file being written before is discarded
  // first. `access` ReadWrite for a file that its writer reads back.
  bool Create(const std::string& finalPath, uint32_t attributes, uint32_t permissions,
              JobFailure* failure, platform::Access access = platform::Access::Write);
  // Closes the file (a close that loses data is a write error) and puts it in place of any
  // file of its final name.
  bool Keep(JobFailure* failure);
  // Keep, but the file takes its final name only when that is free or holds the file
  // `replaceable` (platform::RenameReplacingOnly); anything else there stays, and the failure
  // is kNameTakenMeanwhile.
  bool KeepReplacingOnly(const platform::FileIdentity& replaceable, JobFailure* failure);
  // Keep, for a file whose final name nobody holds: the partial file takes the name only while
  // it is free (platform::RenameReplacingOnly with no identity), and a file that took it
  // meanwhile is never replaced: the failure is "File appeared meanwhile".
  bool KeepAsNew(JobFailure* failure);
  // Closes and removes the partial file, if there is one.
  void Discard();

  bool IsOpen() const { return writing_; }
  platform::File& file() { return file_; }
  const std::string& partialPath() const { return partialPath_; }
  const std::string& finalPath() const { return finalPath_; }

 private:
  std::string finalPath_;
  std::string partialPath_;
  platform::File file_;
  bool writing_ = false;  // created, and neither kept nor discarded

  // Keep with platform::ReplaceFile (`replaceable` nullptr) or RenameReplacingOnly.
  bool PutInPlace(const platform::FileIdentity* replaceable, JobFailure* failure);
};

// The record of what a job has made: the file being written (and the files written side by side
// with it, such as a set's recovery files), the files already kept, and the folder when the job
// created it. Discard() (the job failed) removes the file being written
// always, and the kept files and the folder only when the folder is the job's own: without it
// the kept files may lie beside the user's (a removable medium, the join's output folder) and
// a kept file may have replaced one of the user's. Finish() (the job is done) keeps everything.
class JobFiles {
 public:
  JobFiles() = default;
  ~JobFiles() { Discard(); }
  JobFiles(const JobFiles&) = delete;
  JobFiles& operator=(const JobFiles&) = delete;

  void FolderCreated(const std::string& folder) { folder_ = folder; }
  // Starts `finalPath` as the file being written (see OutputFile::Create).
  bool Create(const std::string& finalPath, uint32_t attributes, uint32_t permissions,
              JobFailure* failure);
  // Puts the file being written in place and records it.
  bool KeepCurrent(JobFailure* failure);
  // Starts `finalPath` as one more file being written beside the current one, until
  // KeepExtras; the record owns it. nullptr, with `failure`, when it cannot be created.
  OutputFile* CreateExtra(const std::string& finalPath, uint32_t permissions, JobFailure* failure,
                          platform::Access access = platform::Access::Write);
  // Puts every extra file in place, in the order they were created, and records them.
  bool KeepExtras(JobFailure* failure);
  void Finish() { finished_ = true; }
  void Discard();

  // Puts the file being written in place as OutputFile::KeepReplacingOnly does, and records it.
  bool KeepCurrentReplacingOnly(const platform::FileIdentity& replaceable, JobFailure* failure);

  OutputFile& current() { return current_; }

 private:
  OutputFile current_;
  std::vector<std::unique_ptr<OutputFile>> extras_;
  std::vector<std::string> kept_;
  std::string folder_;
  bool finished_ = false;
};
