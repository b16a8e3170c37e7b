// What the fault and handshake tests share: a folder of their own with a private temporary
// folder, jobs prepared as inspection and the windows leave them, a host that answers media
// waits and can end the "process" at one, and snapshots of folders to compare byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/JobHost.h"
#include "engine/JobOptions.h"
#include "engine/JobRun.h"
#include "engine/PerformJob.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TmpdirRedirect.h"

// The files of a folder, by name, with their bytes; a missing folder gives an empty map.
using FolderImage = std::map<std::string, std::vector<uint8_t>>;
FolderImage ImageOf(const std::string& posixFolder);
// How `actual` differs from `expected` in a line ("" when alike), for short failure messages.
// The last-access stamp of a first segment's header is left out: reading the source moves it.
std::string Difference(const FolderImage& actual, const FolderImage& expected);

// Thrown by JobFixtureHost when the user ends the process at a media wait.
struct ProcessEndedAtMediaWait {};

// A job host for tests: the progress window does nothing, the job is asked to stop when a test
// says, and each media wait (numbered from 1, `onWait` sees each) is confirmed at once until
// `confirmations` run out; the next wait ends the process, after `onEnd` has looked at the disk
// as the ended process leaves it. The fixture records the notice that a failed job's front end
// would show.
class JobFixtureHost : public JobHost {
 public:
  void ShowDescription(const std::string&) override {}
  void StartProgress(JobRun& run) override {
    ++progressStarts;
    run_ = &run;
  }
  void Sleep(uint32_t milliseconds) override;
  // Answers "go on" `stopAfter` times, then "stop", as a user who cancels at that point.
  bool StopRequested() override { return ++stopQuestions > stopAfter; }

  std::vector<std::string> notices;  // line 2 of every notice of a failure, in order
  int stopQuestions = 0;             // how often the job asked whether to stop
  int stopAfter = std::numeric_limits<int>::max();
  int progressStarts = 0;
  int mediaWaits = 0;
  int confirmations = 1000;
  std::function<void(int wait)> onWait;
  std::function<void()> onEnd;

 private:
  JobRun* run_ = nullptr;
};

// The kinds of job the tests run.
enum class TestJob {
  SplitHeaders,     // a set with headers into a new folder
  SplitRaw,         // raw pieces and UnVlip.bat into a new folder
  SplitEnciphered,  // headers, payloads enciphered
  SplitRecovery,    // headers, enciphered, and recovery files of half the set
  SplitRemovable,   // headers onto "removable media": the folder exists, a wait per segment
  Join,             // the set back into a folder that holds an older file of the same name
  JoinEnciphered,
};

// What a run without faults read and wrote through the platform (as the fault plan's budgets
// count them), and what it left in the output folder.
struct CleanRun {
  JobResult result;
  int64_t bytesWritten = 0;
  int64_t bytesRead = 0;
  FolderImage output;
};

class JobFixture : public TempFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Prepares `options` (and the files they need) for a job of `kind` over the source data.bin
  // (`source`, cut into segments of `segmentBytes`), as the windows would leave them, with a
  // fresh run and host. A join's set is made once by a clean split and reused.
  void Prepare(TestJob kind);
  // The job as prepared; a failure is recorded as the notice that the windows would show.
  JobResult Run();
  // Runs the job as prepared for `kind` with budgets that never run out, then resets the fault
  // plan; a sweep takes the counts as the points at which to inject its faults.
  CleanRun RunCounted(TestJob kind);
  // The bytes that a job reads before its first segment: a join reads its checksum file first,
  // before it writes anything (a split reads only the source: none).
  int64_t ChecksumReads(TestJob kind) const;

  static bool IsSplit(TestJob kind) { return kind <= TestJob::SplitRemovable; }
  // The folder that receives the job's output, and the input that must never change.
  std::string OutputFolder(TestJob kind) const { return Path(IsSplit(kind) ? "out" : "restored"); }
  FolderImage Inputs(TestJob kind) const;

  JobOptions options;
  std::unique_ptr<JobRun> run = std::make_unique<JobRun>();
  JobFixtureHost host;
  // Set by a derived fixture's constructor to change them; 1,000 bytes in four segments.
  std::vector<uint8_t> source = PatternBytes(1000, 7);
  uint32_t segmentBytes = 300;
  const std::vector<uint8_t> older = PatternBytes(77, 3);  // the restored folder's old data.bin

 private:
  void PrepareSplit(bool raw, bool enciphered, bool removable, uint32_t recoveryPercent = 0);
  void PrepareJoin(bool enciphered);
  TmpdirRedirect tmpdir_;
};
