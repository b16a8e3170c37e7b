/*
 * Gives each engine test a clean job to run and a way to compare results. SetUp and TearDown
 * bracket a test by redirecting the temporary folder and resetting the global transfer block size.
 * PrepareSplit and PrepareJoin start from fresh options, run and host, so a key, variant or fault
 * callback has to be set after them. Snapshot and FailureText turn files and failures into values
 * that compare directly.
 */
#include "tests/engine/EngineTest.h"

#include <sys/stat.h>

#include <filesystem>

#include "engine/Cipher13.h"
#include "engine/CopySegment.h"
#include "engine/FirstSegment.h"
#include "engine/Sizing.h"

void EngineTest::SetUp() {
  TempFolderTest::SetUp();
  ASSERT_EQ(mkdir(Path("tmp").c_str(), 0755), 0);
  tmpdir_.Redirect(Path("tmp"));
  transferBlockSize = kBlockSize;
}

void EngineTest::TearDown() {
  tmpdir_.Restore();
  transferBlockSize = kBlockSize;
  TempFolderTest::TearDown();
}

void EngineTest::PrepareSplit(const std::string& name, const std::vector<uint8_t>& bytes,
                              bool bySize, uint32_t amount, const std::string& outFolder) {
  WriteBytes(name, bytes);
  options = JobOptions();
  run = std::make_unique<JobRun>();
  host = FakeJobHost();
  options.kind = JobKind::Split;
  options.sourcePath = ProgramPath(name);
  options.outputFolder = ProgramPath(outFolder);
  // Taken from the bytes in memory, so a test that later truncates the file on disk makes the two
  // sizes disagree.
  options.sourceSize = bytes.size();
  options.layout =
      bySize ? LayoutBySize(options.sourceSize, amount) : LayoutByCount(options.sourceSize, amount);
}

void EngineTest::PrepareJoin(const std::string& firstSegment, const std::string& outFolder,
                             const char* magic) {
  options = JobOptions();
  run = std::make_unique<JobRun>();
  host = FakeJobHost();
  std::vector<uint8_t> header = ReadBytes(firstSegment);
  // A failed ASSERT returns from this helper only; the calling test carries on with half-prepared
  // options.
  ASSERT_GE(header.size(), kHeaderLength);
  ASSERT_EQ(std::string(header.begin(), header.begin() + kMagicLength), magic);
  options.kind = JobKind::Join;
  options.header =
      DecodeHeader(header.data() + kMagicLength, kHeaderLength - kMagicLength, SegmentHeader());
  std::string base = ProgramPath(firstSegment);
  // Drops the four-digit number and ".vlp": "set\data0001.vlp" becomes "set\data".
  base.resize(base.size() - 8);
  options.setBase = base;
  options.outputFolder = ProgramPath(outFolder);
  // As the windows show it: the header's description, when its flag says so.
  if (options.header.useDescription) options.description = DescriptionOf(options.header);
}

void EngineTest::UseKey(const std::string& key) {
  // With both strings empty this is null.
  options.cipher = MakeCipher13(key, defaultString);
}

std::vector<std::vector<uint8_t>> EngineTest::Snapshot(const std::string& relative) const {
  std::vector<std::vector<uint8_t>> files;
  for (const std::string& name : ListFiles(relative)) {
    const std::string path = relative + "/" + name;
    // A folder in a file's place is left as it is; its name is in the snapshot.
    files.push_back(std::filesystem::is_directory(Path(path))
                        ? std::vector<uint8_t>(name.begin(), name.end())
                        : ReadBytes(path));
  }
  return files;
}

std::string FailureText(const JobFailure& failure) {
  std::string text = failure.what;
  // Two files and a reason give "what: a, b: reason".
  for (size_t i = 0; i < failure.files.size(); ++i)
    text += (i == 0 ? ": " : ", ") + failure.files[i];
  if (!failure.reason.empty()) text += ": " + failure.reason;
  return text;
}
