// The job's own files as the PAR2 library writes them (par2/Storage.h): a file of the job's
// record (JobFiles.h) as a Sink, so that recovery files and rebuilt segments are written under
// their partial names and kept or discarded with the job's other files.
#pragma once

#include <memory>
#include <mutex>

#include "engine/JobFailure.h"
#include "engine/JobFiles.h"
#include "par2/Storage.h"

// The first failure of a job's sinks, in the job's words (the file named, the system's reason),
// where the library's message would say less. Sinks may fail on several threads at once.
class SinkFailures {
 public:
  void Keep(JobFailure failure);
  // The first failure kept, if any: true with `*failure` set.
  bool First(JobFailure* failure);

 private:
  std::mutex lock_;
  bool kept_ = false;
  JobFailure first_;
};

// A Sink on `file` (created, not yet kept), which must outlive it, as must `failures`. Its
// Close closes the file (a close that loses data is a write error) and leaves the keeping to the
// job. A write, read or close that fails is kept in `failures` besides the library's message.
std::unique_ptr<par2::Sink> SinkOnFile(OutputFile& file, SinkFailures& failures);
