#include "engine/JobFiles.h"

using platform::OsError;

namespace {

constexpr char kPartialSuffix[] = ".partial";
constexpr int kPartialNames = 100;

// "name.partial", then "name.2.partial", "name.3.partial", ...
std::string PartialPath(const std::string& finalPath, int attempt) {
  if (attempt == 1) return finalPath + kPartialSuffix;
  return finalPath + "." + std::to_string(attempt) + kPartialSuffix;
}

}  // namespace

bool OutputFile::Create(const std::string& finalPath, uint32_t attributes, JobFailure* failure) {
  Discard();
  platform::OpenOptions options;
  options.access = platform::Access::Write;
  options.disposition = platform::Disposition::CreateNew;
  options.attributes = attributes;
  OsError error;
  for (int attempt = 1; attempt <= kPartialNames; ++attempt) {
    partialPath_ = PartialPath(finalPath, attempt);
    file_ = platform::File::Open(partialPath_, options, &error);
    if (file_.IsOpen()) {
      finalPath_ = finalPath;
      writing_ = true;
      return true;
    }
    if (error.kind != platform::ErrorKind::AlreadyExists) break;
  }
  *failure = Failure("Cannot create file", partialPath_, error);
  return false;
}

bool OutputFile::Keep(JobFailure* failure) {
  OsError error;
  if (!file_.Close(&error)) {
    *failure = Failure("Write error", partialPath_, error);
    return false;
  }
  if (!platform::ReplaceFile(partialPath_, finalPath_, &error)) {
    *failure = Failure("Cannot replace file", finalPath_, error);
    return false;
  }
  writing_ = false;
  return true;
}

void OutputFile::Discard() {
  if (!writing_) return;
  file_.Close();
  platform::DeleteFile(partialPath_);
  writing_ = false;
}

bool JobFiles::Create(const std::string& finalPath, uint32_t attributes, JobFailure* failure) {
  return current_.Create(finalPath, attributes, failure);
}

bool JobFiles::KeepCurrent(JobFailure* failure) {
  if (!current_.Keep(failure)) return false;
  kept_.push_back(current_.finalPath());
  return true;
}

void JobFiles::Discard() {
  if (finished_) return;
  current_.Discard();
  if (folder_.empty()) return;
  for (const std::string& path : kept_) platform::DeleteFile(path);
  kept_.clear();
  platform::RemoveFolder(folder_);
  folder_.clear();
}
