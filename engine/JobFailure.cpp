/*
 * Packs a failure into one value, leaving the file list empty for an empty name.
 */
#include "engine/JobFailure.h"

JobFailure Failure(const std::string& what, const std::string& file,
                   const platform::OsError& error) {
  JobFailure failure;
  failure.what = what;
  if (!file.empty()) failure.files.push_back(file);
  failure.reason = error.message;
  return failure;
}
