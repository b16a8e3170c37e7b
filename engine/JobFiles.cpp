#include "engine/JobFiles.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "platform/FileNames.h"

using platform::OsError;

namespace {

constexpr char kPartialSuffix[] = ".partial";
// Tries of a random partial name before creation is given up: each try collides only with a
// file that has the same random tag, so the names never run out however many are left over.
constexpr int kRandomTries = 64;

// The partial name for `finalPath`: the final name followed by `tag` and ".partial", the final
// name cut (at a character's start) where the whole would be longer than a file name may be.
std::string PartialPath(const std::string& finalPath, const std::string& tag) {
  size_t nameStart = finalPath.find_last_of('\\') + 1;  // 0 when there is no folder
  std::string name = finalPath.substr(nameStart);
  std::string ending = tag + kPartialSuffix;
  if (name.size() + ending.size() > platform::kLongestFileName) {
    size_t keep = platform::kLongestFileName - ending.size();
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    name.resize(keep);
  }
  return finalPath.substr(0, nameStart) + name + ending;
}

// ".1a2b3c4d": a tag for a partial name that "name.partial" already holds.
std::string RandomTag() {
  static std::mt19937 generator(static_cast<uint32_t>(
      std::random_device()() ^
      static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
  char tag[16];
  std::snprintf(tag, sizeof tag, ".%08x", static_cast<unsigned>(generator()));
  return tag;
}

}  // namespace

bool OutputFile::Create(const std::string& finalPath, uint32_t attributes, uint32_t permissions,
                        JobFailure* failure, platform::Access access) {
  Discard();
  platform::OpenOptions options;
  options.access = access;
  options.disposition = platform::Disposition::CreateNew;
  options.attributes = attributes;
  options.permissions = permissions;
  OsError error;
  // "name.partial" first, which tells a user what a leftover is; then random tags.
  for (int attempt = 0; attempt <= kRandomTries; ++attempt) {
    partialPath_ = PartialPath(finalPath, attempt == 0 ? std::string() : RandomTag());
    file_ = platform::File::Open(partialPath_, options, &error);
    if (file_.IsOpen()) {
      finalPath_ = finalPath;
      writing_ = true;
      return true;
    }
    if (error.kind != platform::ErrorKind::AlreadyExists) break;
  }
  // Named by the file the user will look for; the partial name is the job's own.
  *failure = Failure("Cannot create file", finalPath, error);
  return false;
}

bool OutputFile::Keep(JobFailure* failure) {
  return PutInPlace(nullptr, failure);
}

bool OutputFile::KeepReplacingOnly(const platform::FileIdentity& replaceable, JobFailure* failure) {
  return PutInPlace(&replaceable, failure);
}

bool OutputFile::PutInPlace(const platform::FileIdentity* replaceable, JobFailure* failure) {
  OsError error;
  if (!file_.Close(&error)) {
    *failure = Failure(kWriteError, finalPath_, error);
    return false;
  }
  const bool moved =
      replaceable ? platform::RenameReplacingOnly(partialPath_, finalPath_, *replaceable, &error)
                  : platform::ReplaceFile(partialPath_, finalPath_, &error);
  if (!moved) {
    if (replaceable && error.kind == platform::ErrorKind::AlreadyExists) {
      *failure = Failure(kNameTakenMeanwhile, finalPath_);
      failure->reason = kNameTakenKept;
    } else {
      *failure = Failure("Cannot replace file", finalPath_, error);
    }
    return false;
  }
  writing_ = false;
  return true;
}

bool OutputFile::KeepAsNew(JobFailure* failure) {
  OsError error;
  if (!file_.Close(&error)) {
    *failure = Failure(kWriteError, partialPath_, error);
    return false;
  }
  if (!platform::RenameReplacingOnly(partialPath_, finalPath_, platform::FileIdentity{}, &error)) {
    *failure = Failure(error.kind == platform::ErrorKind::AlreadyExists ? "File appeared meanwhile"
                                                                        : "Cannot replace file",
                       finalPath_, error);
    return false;
  }
  writing_ = false;
  return true;
}

void OutputFile::Discard() {
  if (!writing_) return;
  file_.Close();
  // The partial file is the job's own, though it may carry the read-only attribute of the
  // set's header.
  platform::DeleteOwnFile(partialPath_);
  writing_ = false;
}

bool JobFiles::Create(const std::string& finalPath, uint32_t attributes, uint32_t permissions,
                      JobFailure* failure) {
  return current_.Create(finalPath, attributes, permissions, failure);
}

bool JobFiles::KeepCurrent(JobFailure* failure) {
  if (!current_.Keep(failure)) return false;
  kept_.push_back(current_.finalPath());
  return true;
}

bool JobFiles::KeepCurrentReplacingOnly(const platform::FileIdentity& replaceable,
                                        JobFailure* failure) {
  if (!current_.KeepReplacingOnly(replaceable, failure)) return false;
  kept_.push_back(current_.finalPath());
  return true;
}

OutputFile* JobFiles::CreateExtra(const std::string& finalPath, uint32_t permissions,
                                  JobFailure* failure, platform::Access access) {
  auto file = std::make_unique<OutputFile>();
  if (!file->Create(finalPath, platform::kAttributeNormal, permissions, failure, access))
    return nullptr;
  extras_.push_back(std::move(file));
  return extras_.back().get();
}

bool JobFiles::KeepExtras(JobFailure* failure) {
  for (std::unique_ptr<OutputFile>& file : extras_) {
    if (!file->IsOpen()) continue;  // kept before a rename that failed
    if (!file->Keep(failure)) return false;
    kept_.push_back(file->finalPath());
  }
  extras_.clear();
  return true;
}

void JobFiles::Discard() {
  if (finished_) return;
  current_.Discard();
  for (std::unique_ptr<OutputFile>& file : extras_) file->Discard();
  extras_.clear();
  if (folder_.empty()) return;
  for (const std::string& path : kept_) platform::DeleteFile(path);
  kept_.clear();
  platform::RemoveFolder(folder_);
  folder_.clear();
}
