// The fixture of the engine tests: a folder of its own, a private temporary folder (so that
// any file a job leaves there shows), a fake host, the job's options and its run, and helpers
// that prepare the options for a split or a join the way the windows and inspection would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/JobOptions.h"
#include "engine/JobRun.h"
#include "engine/PerformJob.h"
#include "tests/support/FakeJobHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TmpdirRedirect.h"

class EngineTest : public TempFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `bytes` as the source `name` and prepares a split of it into `outFolder` (not yet
  // existing) with the layout that the size entry (`bySize` true, `amount` bytes per segment)
  // or the count entry (`amount` segments) derives. A fresh run and host.
  void PrepareSplit(const std::string& name, const std::vector<uint8_t>& bytes, bool bySize,
                    uint32_t amount, const std::string& outFolder = "out");
  // Fresh options, run and host, prepared as inspection leaves them for the set whose first
  // segment is `firstSegment` (which begins with `magic`): header read, base remembered, a join
  // into `outFolder`.
  void PrepareJoin(const std::string& firstSegment, const std::string& outFolder,
                   const char* magic = kMagic);
  // The 1.3 cipher of `key` (the fixture's default string for an empty one) for the job.
  void UseKey(const std::string& key);

  JobResult Run() { return PerformJob(options, *run, host); }

  // Files left in the private temporary folder.
  std::vector<std::string> TempLeftovers() const { return ListFiles("tmp"); }
  // The bytes of every file in `relative`, by name (of a folder among them, its name).
  std::vector<std::vector<uint8_t>> Snapshot(const std::string& relative) const;

  JobOptions options;
  std::unique_ptr<JobRun> run = std::make_unique<JobRun>();
  FakeJobHost host;
  std::string defaultString;  // the setting that an empty encryption string takes

 private:
  TmpdirRedirect tmpdir_;
};

// What a failure says, as the command line shows it but without "vlip: " and quoting: what,
// the files after ": " (several joined by ", ") and the reason after ": ".
std::string FailureText(const JobFailure& failure);
