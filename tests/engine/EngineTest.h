// The fixture of the engine tests: a folder of its own, a private temporary folder (so that
// any file a job leaves there shows), a fake host, and helpers that prepare `job` for a split or
// a join the way the windows and inspection would.
#pragma once

#include <string>
#include <vector>

#include "engine/RunJob.h"
#include "tests/support/FakeJobHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TmpdirRedirect.h"

class EngineTest : public TempFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `bytes` as the source `name` and prepares a split of it into `outFolder` (not yet
  // existing) with the layout that the size entry (`bySize` true, `amount` bytes per segment)
  // or the count entry (`amount` segments) derives.
  void PrepareSplit(const std::string& name, const std::vector<uint8_t>& bytes, bool bySize,
                    uint32_t amount, const std::string& outFolder = "out");
  // A fresh job and host, prepared as inspection leaves them for the set whose first segment
  // is `firstSegment`: header read, base remembered, join mode, output into `outFolder`.
  void PrepareJoin(const std::string& firstSegment, const std::string& outFolder);

  JobResult Run() { return PerformJob(host); }

  // Files left in the private temporary folder.
  std::vector<std::string> TempLeftovers() const { return ListFiles("tmp"); }
  // The bytes of every file in `relative`, by name.
  std::vector<std::vector<uint8_t>> Snapshot(const std::string& relative) const;

  FakeJobHost host;

 private:
  TmpdirRedirect tmpdir_;
};
