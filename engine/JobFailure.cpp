#include "engine/JobFailure.h"

#include "engine/JobState.h"
#include "engine/MessageRequest.h"
#include "engine/Text.h"

namespace {

// The notice's lines 3 and 4. The message window does not copy its texts, so they live here.
char failureFile[512];
char failureReason[512];

}  // namespace

JobFailure Failure(const char* what, const std::string& file, const platform::OsError& error) {
  JobFailure failure;
  failure.what = what;
  failure.file = file;
  failure.reason = error.message;
  return failure;
}

JobResult ReportFailure(JobHost& host, const JobFailure& failure) {
  // Display texts only: a cut here changes no path.
  CopyText(failureFile, failure.file.c_str());
  CopyText(failureReason, failure.reason.c_str());
  messageRequest.messageKind = kMessageNotice;
  messageRequest.messageLine2 = failure.what;
  bool details = failure.detailsInNotice;
  messageRequest.messageLine3 = details && !failure.file.empty() ? failureFile : nullptr;
  messageRequest.messageLine4 = details && !failure.reason.empty() ? failureReason : nullptr;
  host.ShowMessage();

  JobResult result;
  result.outcome = JobOutcome::Stopped;
  result.message = std::string("vlip: ") + failure.what;
  if (!failure.file.empty()) result.message += ": " + failure.file;
  if (!failure.reason.empty()) result.message += ": " + failure.reason;
  return result;
}
