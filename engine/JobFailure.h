// How a job reports a failure: a notice (line 2 says what failed, line 3 names the file, line
// 4 gives the system's message) and a Stopped result with the same facts on one line.
#pragma once

#include <string>

#include "engine/JobHost.h"
#include "engine/JobResult.h"
#include "platform/Files.h"

// The failure of a job that the host asked to stop (JobHost::StopRequested).
constexpr char kJobCancelled[] = "Job cancelled";
// The failures that more than one step of a job reports.
constexpr char kWriteError[] = "Write error";
constexpr char kCannotReadSource[] = "Cannot read source file";
constexpr char kCannotReadSegment[] = "Cannot read segment";

struct JobFailure {
  const char* what = nullptr;   // a short fixed text, e.g. "Write error"; nullptr: no failure
  std::string file;             // the file or folder concerned; may be empty
  std::string reason;           // the system's message; may be empty
  bool detailsInNotice = true;  // false: the notice shows line 2 alone (a fixed notice)
};

// A failure `what` on `file`, with the system's message from `error`.
JobFailure Failure(const char* what, const std::string& file = std::string(),
                   const platform::OsError& error = platform::OsError());

// Shows `failure` as a notice through `host` and gives the Stopped result
// ("vlip: <what>: <file>: <reason>", the empty parts left out).
JobResult ReportFailure(JobHost& host, const JobFailure& failure);
