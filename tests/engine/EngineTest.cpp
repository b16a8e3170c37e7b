#include "tests/engine/EngineTest.h"

#include <stdlib.h>
#include <sys/stat.h>

#include "engine/Cipher.h"
#include "engine/CopySegment.h"
#include "engine/FieldView.h"
#include "engine/JobState.h"
#include "engine/MessageRequest.h"
#include "engine/SegmentFormat.h"
#include "engine/Sizing.h"

namespace {

// A window without fields: the sizing procedures only compute the layout.
class NoFields : public FieldView {
 public:
  std::string FieldText(int) const override { return std::string(); }
  void SetFieldText(int, const std::string&) override {}
};

}  // namespace

void EngineTest::SetUp() {
  TempFolderTest::SetUp();
  const char* tmpdir = getenv("TMPDIR");
  hadTmpdir_ = tmpdir != nullptr;
  if (tmpdir) savedTmpdir_ = tmpdir;
  ASSERT_EQ(mkdir(Path("tmp").c_str(), 0755), 0);
  setenv("TMPDIR", Path("tmp").c_str(), 1);
  transferBlockSize = kBlockSize;
  SetDefaultEncryptionString("");
}

void EngineTest::TearDown() {
  if (hadTmpdir_) {
    setenv("TMPDIR", savedTmpdir_.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  transferBlockSize = kBlockSize;
  SetDefaultEncryptionString("");
  TempFolderTest::TearDown();
}

void EngineTest::PrepareSplit(const std::string& name, const std::vector<uint8_t>& bytes,
                              bool bySize, uint32_t amount, const std::string& outFolder) {
  WriteBytes(name, bytes);
  job.splitting = 1;
  CopyText(job.sourcePath, ProgramPath(name).c_str());
  CopyText(job.outputFolder, ProgramPath(outFolder).c_str());
  job.sourceSize = static_cast<uint32_t>(bytes.size());
  NoFields view;
  if (bySize) {
    job.segmentSize = amount;
    SizeToCount(view);
  } else {
    job.segmentCount = amount;
    CountToSize(view);
  }
}

void EngineTest::PrepareJoin(const std::string& firstSegment, const std::string& outFolder) {
  ResetJobState();
  ResetMessageRequest();
  host = FakeJobHost();
  std::vector<uint8_t> header = ReadBytes(firstSegment);
  ASSERT_GE(header.size(), kHeaderLength);
  ASSERT_EQ(std::string(header.begin(), header.begin() + kMagicLength), kMagic);
  DecodeHeaderIntoJob(header.data() + kMagicLength, kHeaderLength - kMagicLength);
  std::string base = ProgramPath(firstSegment);
  base.resize(base.size() - 8);
  CopyText(job.segmentBase, base.c_str());
  CopyText(job.outputFolder, ProgramPath(outFolder).c_str());
  job.splitting = 0;
}

std::vector<std::vector<uint8_t>> EngineTest::Snapshot(const std::string& relative) const {
  std::vector<std::vector<uint8_t>> files;
  for (const std::string& name : ListFiles(relative))
    files.push_back(ReadBytes(relative + "/" + name));
  return files;
}
