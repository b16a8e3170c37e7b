// A job's failure as a value: what failed, the files concerned and the system's reason. The
// split and the join give it back in their JobResult; each front end shows it once in its own
// way (the windows as a notice by lines, the command-line tool as one line).
#pragma once

#include <string>
#include <vector>

#include "platform/Files.h"

// The failure of a job that the host asked to stop (JobHost::StopRequested).
constexpr char kJobCancelled[] = "Job cancelled";
// The failures that more than one step of a job reports.
constexpr char kWriteError[] = "Write error";
constexpr char kCannotReadSource[] = "Cannot read source file";
constexpr char kCannotReadSegment[] = "Cannot read segment";

struct JobFailure {
  // What failed, a short text in the windows' wording ("Write error"); empty: no failure.
  std::string what;
  // A set's file name that `what` holds ("Segment repo0002.vlp is damaged"), or empty; a front
  // end that quotes names finds it there.
  std::string subject;
  // The files or folders concerned (program paths, or a set's file names), often one; may be
  // empty.
  std::vector<std::string> files;
  std::string reason;           // the system's message, or why; may be empty
  bool detailsInNotice = true;  // false: the notice shows `what` alone (a fixed notice)

  bool Failed() const { return !what.empty(); }
};

// A failure `what` on `file` (none when empty), with the system's message from `error`.
JobFailure Failure(const std::string& what, const std::string& file = std::string(),
                   const platform::OsError& error = platform::OsError());
