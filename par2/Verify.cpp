#include "par2/Verify.h"

#include <algorithm>

#include "par2/Checksums.h"

namespace par2 {
namespace {

// Reads of this size come from the heap's own memory, which each file's task reuses, where
// larger ones would each map fresh pages: a set of many small files costs that many times.
constexpr size_t kReadStep = size_t{64} << 10;

void MarkAll(const SetFile& file, FileCheck* check, bool good) {
  check->goodSlices.assign(file.sliceCount, good);
  check->missingSlices = good ? 0 : file.sliceCount;
}

// The whole file's MD5, if it can be read to its end.
bool WholeMd5(Source& source, const std::string& name, uint64_t size, std::vector<uint8_t>& buffer,
              Md5Digest* digest, std::string* error) {
  Md5 md5;
  for (uint64_t at = 0; at < size;) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - at));
    if (!ReadExactly(source, name, at, buffer.data(), step, error)) return false;
    md5.Update(buffer.data(), step);
    at += step;
  }
  *digest = md5.Final();
  return true;
}

// Whether slice `j` of `file` is intact at its place in a source of `actual` bytes.
bool SliceIntact(Source& source, const SetFile& file, uint64_t sliceSize, uint32_t j,
                 uint64_t actual, std::vector<uint8_t>& buffer, std::string* error) {
  const uint64_t start = j * sliceSize;
  const uint64_t length = std::min(sliceSize, file.description.size - start);
  if (actual < start + length) return false;
  const SliceChecksum& expected = file.slices[j];
  uint32_t crc = 0;
  Md5 md5;
  // The CRC first, over the whole slice; the MD5 is only computed when the CRC matches.
  for (int round = 0; round < 2; ++round) {
    for (uint64_t done = 0; done < length;) {
      const size_t step = static_cast<size_t>(std::min<uint64_t>(buffer.size(), length - done));
      if (!ReadExactly(source, file.description.name, start + done, buffer.data(), step, error)) {
        return false;
      }
      if (round == 0) {
        crc = Crc32(crc, buffer.data(), step);
      } else {
        md5.Update(buffer.data(), step);
      }
      done += step;
    }
    if (round == 0) {
      if (Crc32Zeros(crc, sliceSize - length) != expected.crc) return false;
      continue;
    }
    static const uint8_t zeros[4096] = {};
    for (uint64_t pad = sliceSize - length; pad > 0;) {
      const size_t step = static_cast<size_t>(std::min<uint64_t>(sizeof zeros, pad));
      md5.Update(zeros, step);
      pad -= step;
    }
  }
  return md5.Final() == expected.md5;
}

void CheckFile(const RecoverySet& set, size_t index, InputFiles& inputs, bool knownIntact,
               FileCheck* check) {
  const SetFile& file = set.files[index];
  std::string error;
  std::unique_ptr<Source> source = inputs.Open(index, file.description.name, &error);
  if (!source) {
    check->status = FileStatus::Missing;
    check->error = error;
    MarkAll(file, check, false);
    return;
  }
  if (knownIntact) {
    check->status = FileStatus::Intact;
    MarkAll(file, check, true);
    return;
  }
  uint64_t actual = 0;
  if (!source->Size(&actual, &error)) {
    check->status = FileStatus::Missing;
    check->error = error;
    MarkAll(file, check, false);
    return;
  }
  std::vector<uint8_t> buffer(kReadStep);
  Md5Digest digest{};
  if (actual == file.description.size &&
      WholeMd5(*source, file.description.name, actual, buffer, &digest, &error) &&
      digest == file.description.hash) {
    check->status = FileStatus::Intact;
    MarkAll(file, check, true);
    return;
  }
  // A read that failed costs the slices it touches: the others may still be read.
  check->status = FileStatus::Damaged;
  check->error = error;
  check->goodSlices.assign(file.sliceCount, false);
  check->missingSlices = 0;
  for (uint32_t j = 0; j < file.sliceCount; ++j) {
    std::string sliceError;
    if (SliceIntact(*source, file, set.sliceSize, j, actual, buffer, &sliceError)) {
      check->goodSlices[j] = true;
    } else {
      ++check->missingSlices;
      if (check->error.empty()) check->error = sliceError;
    }
  }
}

}  // namespace

bool CheckFiles(const RecoverySet& set, InputFiles& inputs, const CheckOptions& options,
                SetCheck* check, std::string* error) {
  *check = SetCheck();
  if (!set.Complete()) {
    if (error) *error = "the PAR2 files lack the description of some files";
    return false;
  }
  check->files.resize(set.files.size());
  RunTasks(options.executor, set.files.size(), [&](size_t f) {
    const bool known = f < options.knownIntact.size() && options.knownIntact[f];
    CheckFile(set, f, inputs, known, &check->files[f]);
  });
  for (const FileCheck& file : check->files) {
    if (file.status != FileStatus::Intact) ++check->damagedFiles;
    check->missingSlices += file.missingSlices;
  }
  check->recoverySlices = static_cast<uint32_t>(set.recovery.size());
  return true;
}

}  // namespace par2
