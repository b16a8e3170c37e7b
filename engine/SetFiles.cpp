/*
 * Builds the list of a set's files around a lead that is put unchanged before each name. SetFiles
 * makes that lead from a folder, SetFilesOfBase cuts it off a base path, and both leave to
 * FilesAfter which files are listed and in what order.
 */
#include "engine/SetFiles.h"

#include "engine/BatchFile.h"
#include "engine/ChecksumFile.h"
#include "engine/SegmentFormat.h"

namespace {

// The set's files, each path `lead` (a folder and its "\", or nothing) and the file's name.
std::vector<SetFile> FilesAfter(const std::string& lead, const std::string& prefix, uint32_t count,
                                SetVariant variant, const std::vector<std::string>& recoveryNames) {
  std::vector<SetFile> files;
  // The 2 is room for the batch file and the checksum file; without a batch file one place stays
  // unused.
  files.reserve(count + 2 + recoveryNames.size());
  auto add = [&](SetFileKind kind, uint32_t number, const std::string& name) {
    files.push_back(SetFile{kind, number, name, lead + name});
  };
  if (variant == SetVariant::RawPieces) add(SetFileKind::BatchFile, 0, kBatchFileName);
  for (uint32_t number = 1; number <= count; ++number)
    add(SetFileKind::Segment, number, SegmentName(prefix, number));
  add(SetFileKind::ChecksumFile, 0, ChecksumPath(prefix));
  for (const std::string& name : recoveryNames) add(SetFileKind::RecoveryFile, 0, name);
  return files;
}

}  // namespace

std::vector<SetFile> SetFiles(const std::string& folder, const std::string& prefix, uint32_t count,
                              SetVariant variant, const std::vector<std::string>& recoveryNames) {
  return FilesAfter(folder.empty() ? std::string() : folder + "\\", prefix, count, variant,
                    recoveryNames);
}

std::vector<SetFile> SetFilesOfBase(const std::string& base, uint32_t count, SetVariant variant,
                                    const std::vector<std::string>& recoveryNames) {
  // For "D:\x\repo" the cut is 5: the lead is "D:\x\", with its backslash, and the prefix "repo".
  const size_t cut = base.find_last_of('\\') + 1;  // 0 when the base has no folder
  return FilesAfter(base.substr(0, cut), base.substr(cut), count, variant, recoveryNames);
}

const SetFile* FindSetFile(const std::vector<SetFile>& files, SetFileKind kind) {
  // The result points into the caller's vector, so it lasts only while that vector is unchanged.
  for (const SetFile& file : files)
    if (file.kind == kind) return &file;
  return nullptr;
}
