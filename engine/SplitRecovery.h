// The recovery files that a split writes beside its set (RecoveryFiles.h): planned before a byte
// of the set is written, fed each of the set's files as it is stored (headers, magics,
// ciphertext) while the split writes it, and written with the job's other files once the last
// segment and the checksum file are complete. The split gives every file's head at the start
// (par2's file IDs hang on it), so that nothing is read again: on removable media the segments
// are gone by the time the recovery files are written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/CopySegment.h"
#include "engine/JobFailure.h"
#include "engine/JobFiles.h"
#include "engine/JobHost.h"
#include "engine/RecoveryStorage.h"
#include "par2/RecoveryWriter.h"

class SplitRecovery : public StoredBlocks {
 public:
  // For a split that records its files in `files` and writes the set into `folder`, its files
  // with (POSIX) `permissions`.
  SplitRecovery(JobFiles& files, std::string folder, uint32_t permissions);
  ~SplitRecovery() override;

  // Plans recovery data of `percent` (1 to kMaxRecoveryPercent) of the set's slices for
  // `inputs`, the set's files in the order the split writes them with their stored sizes and
  // heads, named after `prefix`; `inputPaths` are where the inputs lie once written. With
  // `removableMedia`, recovery data that could only be made by reading the segments again is
  // refused. `host` is asked whether to stop while further passes read the set again. False,
  // with `failure`, when the recovery files cannot be made.
  bool Start(std::vector<par2::InputFile> inputs, std::vector<std::string> inputPaths,
             const std::string& prefix, uint32_t percent, bool removableMedia, JobHost& host,
             JobFailure* failure);

  // The names of the files that Finish writes, the index file first.
  const std::vector<std::string>& Names() const { return names_; }

  // The next stored bytes of the set's files (StoredBlocks).
  bool Take(const uint8_t* bytes, size_t size, JobFailure* failure) override;

  // After the last byte: writes every recovery file as a file of the job's record (which keeps
  // them with the job's other files).
  bool Finish(JobFailure* failure);

 private:
  class Storage;
  // The failure of a library call that said `error`: a sink's own when one failed.
  JobFailure Failed(const std::string& error);

  std::unique_ptr<Storage> storage_;
  std::unique_ptr<par2::RecoveryWriter> writer_;
  std::vector<std::string> names_;
  SinkFailures sinkFailures_;
  bool stopped_ = false;  // the host asked to stop during a pass
};
