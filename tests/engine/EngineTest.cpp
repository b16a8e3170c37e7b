#include "tests/engine/EngineTest.h"

#include <sys/stat.h>

#include "engine/Cipher.h"
#include "engine/CopySegment.h"
#include "engine/FirstSegment.h"
#include "engine/JobState.h"
#include "engine/MessageRequest.h"
#include "engine/SegmentFormat.h"
#include "engine/Sizing.h"
#include "engine/Text.h"

void EngineTest::SetUp() {
  TempFolderTest::SetUp();
  ASSERT_EQ(mkdir(Path("tmp").c_str(), 0755), 0);
  tmpdir_.Redirect(Path("tmp"));
  transferBlockSize = kBlockSize;
  SetDefaultEncryptionString("");
}

void EngineTest::TearDown() {
  tmpdir_.Restore();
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
  const SegmentLayout layout =
      bySize ? LayoutBySize(job.sourceSize, amount) : LayoutByCount(job.sourceSize, amount);
  job.segmentSize = layout.segmentSize;
  job.segmentCount = layout.segmentCount;
  job.lastSegmentSize = layout.lastSegmentSize;
}

void EngineTest::PrepareJoin(const std::string& firstSegment, const std::string& outFolder) {
  ResetJobState();
  ResetMessageRequest();
  host = FakeJobHost();
  std::vector<uint8_t> header = ReadBytes(firstSegment);
  ASSERT_GE(header.size(), kHeaderLength);
  ASSERT_EQ(std::string(header.begin(), header.begin() + kMagicLength), kMagic);
  TakeHeader(
      DecodeHeader(header.data() + kMagicLength, kHeaderLength - kMagicLength, SegmentHeader()));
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
