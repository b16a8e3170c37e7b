// Fuzz target: joining a small set of arbitrary files, as the program does it: inspection of
// the first segment, then the join into an empty output folder, with a user who ends the
// process at the first "Media Ready?" (a segment that is not there).
//
// Input: one byte of options (bit 0: decipher; bits 1-3: the transfer block; bit 4: put the
// magic and the file count into the first segment, bit 5: the files' payload size into its size
// field, so that inputs reach the join and its end quickly), then up to six files, each a
// 16-bit little-endian length and that many bytes (cut at the end of the input).
//
// Checked:
// - no file is made or changed anywhere but in the output folder, and the set is unchanged;
// - a finished join leaves exactly one file there, under the header's name, whose size is the
//   sum of the payloads (every file after offset 639, or 8 after the first), which agrees with
//   the header's size field, and whose bytes are those payloads (deciphered as the format
//   says, when asked);
// - otherwise the job was refused with a failure, for a reason the set shows (a segment with no
//   payload, a segment before the last whose payload differs from the first one's, payloads
//   that do not add up to the header's size, a path the output folder cannot hold), or it waited
//   for a segment that is missing; and the output folder is empty;
// - nothing is left in the temporary folder.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/CopySegment.h"
#include "engine/PerformJob.h"
#include "engine/Text.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/MemoryView.h"
#include "ui/Inspection.h"
#include "ui/JobState.h"
#include "ui/RunJob.h"

namespace {

constexpr uint32_t kBlockChoices[] = {1, 2, 3, 7, 64, 639, 4096, 100000};
constexpr size_t kMaxFiles = 6;
constexpr char kKey[] = "Key";

struct UserEndedTheProcess {};

// The first media wait is answered by ending the process, as the user who has no such medium
// does.
class FuzzHost : public JobHost {
 public:
  void ShowDescription(const std::string&) override {}
  void StartProgress(JobRun& run) override { run_ = &run; }
  void Sleep(uint32_t) override {
    if (run_ && run_->mediaWait.load() != 0) throw UserEndedTheProcess{};
  }

 private:
  JobRun* run_ = nullptr;
};

// The payload bytes of the set as the format defines them, deciphered when `decipher`.
std::vector<uint8_t> Payloads(const std::vector<std::vector<uint8_t>>& files, uint32_t count,
                              bool decipher) {
  std::string key;
  while (key.size() < 32) key += kKey;
  std::vector<uint8_t> restored;
  for (uint32_t i = 0; i < count; ++i) {
    size_t offset = i == 0 ? 639 : 8;
    const std::vector<uint8_t>& file = files[i];
    for (size_t at = offset; at < file.size(); ++at) {
      size_t position = at - offset;
      bool enciphered = decipher && position + 1 < file.size() - offset;
      restored.push_back(enciphered ? file[at] ^ static_cast<uint8_t>(key[position % 32])
                                    : file[at]);
    }
  }
  return restored;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  StartInput();
  const uint8_t options = data[0];
  const bool decipher = options & 1;
  std::vector<std::vector<uint8_t>> files;
  for (size_t at = 1; at + 2 <= size && files.size() < kMaxFiles;) {
    size_t length = data[at] | (size_t{data[at + 1]} << 8);
    at += 2;
    length = std::min(length, size - at);
    files.emplace_back(data + at, data + at + length);
    at += length;
  }
  if (files.empty()) return 0;
  if (options & 16) {
    files[0].resize(std::max<size_t>(files[0].size(), 10));
    std::memcpy(files[0].data(), "VLIP1302", 8);
    files[0][8] = static_cast<uint8_t>(files.size());
    files[0][9] = 0;
  }
  if ((options & 32) && files[0].size() >= 613) {
    size_t sum = files[0].size() > 639 ? files[0].size() - 639 : 0;
    for (size_t i = 1; i < files.size(); ++i) sum += files[i].size() > 8 ? files[i].size() - 8 : 0;
    files[0][611] = static_cast<uint8_t>(sum);
    files[0][612] = static_cast<uint8_t>(sum >> 8);
  }

  const std::string root = FuzzFolder();
  const std::string set = root + "/set", out = root + "/out";
  std::filesystem::create_directory(set);
  std::filesystem::create_directory(out);
  for (size_t i = 0; i < files.size(); ++i) {
    std::string name = "abcd000" + std::to_string(i + 1) + ".vlp";
    WriteFileBytes(set + "/" + name, files[i].data(), files[i].size());
  }
  const auto before = TreeOf(root);

  CopyText(job.sourcePath, ProgramPathOf(set + "/abcd0001.vlp").c_str());
  MemoryView view;
  InspectSource(view);
  if (job.splitting != 0 || job.sourceReady != 1) {
    Require(TreeOf(root) == before, "a refused inspection changed files");
    return 0;
  }

  // The join as the main window starts it.
  const uint32_t count = job.segmentCount;
  const std::string name = job.sourceName;
  CopyText(job.outputFolder, ProgramPathOf(out).c_str());
  if (decipher) {
    job.encrypt = 1;
    CopyText(job.encryptionString, kKey);
  }
  transferBlockSize = kBlockChoices[(options >> 1) & 7];
  JobOptions joinOptions;
  JobFailure failure;
  Require(OptionsOfJob(&joinOptions, &failure), "the join's options were refused");
  FuzzHost host;
  JobRun run;
  bool ended = false;
  JobResult result;
  try {
    result = PerformJob(joinOptions, run, host);
  } catch (const UserEndedTheProcess&) {
    ended = true;
  }

  auto after = TreeOf(root);
  const auto found = after.find("out/" + name);
  const bool made = found != after.end();
  std::vector<uint8_t> restored;
  if (made) {
    restored = found->second;
    after.erase(found);
  }
  Require(after == before, "files outside the output folder were made or changed");

  bool missing = count > files.size();
  bool empty = false;
  bool uneven = false;  // a segment before the last whose payload is not the first one's
  uint64_t payloads = 0;
  for (uint32_t i = 0; i < count && i < files.size(); ++i) {
    const size_t offset = i == 0 ? 639 : 8;
    empty = empty || files[i].size() <= offset;
    if (files[i].size() > offset) payloads += files[i].size() - offset;
    if (i > 0 && i + 1 < count && files[0].size() > 639)
      uneven = uneven || files[i].size() - 8 != files[0].size() - 639;
  }
  const uint32_t headerSize = files[0].size() >= 613 ? files[0][611] | (files[0][612] << 8) : 0;
  const bool adds = (payloads & 0xFFFF) == headerSize;
  if (!ended && result.outcome == JobOutcome::Finished) {
    Require(!missing && !empty && !uneven && adds, "a set that cannot be whole was joined");
    Require(made, "a finished join made no file");
    Require(restored == Payloads(files, count, decipher),
            "the restored file is not the set's payloads");
    Require(!result.failure.Failed(), "a finished join gave a failure");
  } else {
    Require(!made, "a join that did not finish left its file");
    if (ended) {
      Require(missing, "the join waited for a segment that is there");
    } else {
      Require(result.failure.Failed(), "a stopped join gave no failure");
      // A name that this folder cannot hold is refused; anything else must show in the set.
      bool longName = (ProgramPathOf(out) + "\\" + name).size() >= 300 || name.size() > 255 - 8;
      Require(empty || uneven || !adds || longName, "a joinable set was refused");
    }
  }
  return 0;
}
