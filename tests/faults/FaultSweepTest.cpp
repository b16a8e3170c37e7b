// Every fault at every point: a full disk after each possible number of bytes, a short read
// after each possible number of bytes (a source or a segment that shrank), each file or folder
// that the job makes failing to be made, and the user stopping the job at each point where the
// job asks (before each block, at each media wait). Whatever the point, the job stops with a
// notice, never reports "Finished", leaves its inputs byte for byte as they were, leaves no file
// that looks complete but is not, and a retry without the fault gives exactly the output of a clean
// run.
#include <filesystem>
#include <functional>
#include <iostream>
#include <ostream>

#include "engine/JobFailure.h"
#include "platform/Faults.h"
#include "tests/faults/JobFixture.h"
#include "ui/JobState.h"
#include "ui/MessageRequest.h"

namespace {

using platform::Faults;

enum class FaultKind { FullDisk, ShortRead, CannotMake, Cancel };

struct SweepCase {
  const char* name;
  TestJob kind;
  FaultKind fault;
};

std::ostream& operator<<(std::ostream& out, const SweepCase& c) {
  return out << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<SweepCase>& info) {
  return info.param.name;
}

// One fault to inject: what arms it and the notice that the job must give for it.
struct Injection {
  std::string label;
  std::function<void()> arm;
  std::string notice;
};

class FaultSweepTest : public JobFixture, public ::testing::WithParamInterface<SweepCase> {
 protected:
  TestJob kind() const { return GetParam().kind; }

  // Puts the output folder as it stands before every run: absent for a split into a new
  // folder, empty for removable media, the older file alone for a join.
  void ResetOutput() {
    std::error_code ignored;
    if (kind() == TestJob::SplitRemovable) {
      for (const auto& entry : ImageOf(OutputFolder(kind())))
        std::filesystem::remove(OutputFolder(kind()) + "/" + entry.first, ignored);
    } else if (IsSplit(kind())) {
      std::filesystem::remove_all(OutputFolder(kind()), ignored);
    } else {
      WriteBytes("restored/data.bin", older);
      std::filesystem::remove(Path("restored/data.bin.partial"), ignored);
    }
  }

  CleanRun RunClean() {
    Prepare(kind());
    ResetOutput();
    CleanRun clean = RunCounted(kind());
    EXPECT_EQ(clean.result.outcome, JobOutcome::Finished) << clean.result.failure.what;
    stopQuestions_ = host.stopQuestions;
    return clean;
  }

  std::vector<Injection> InjectionsFor(const CleanRun& clean) {
    std::vector<Injection> injections;
    const bool split = IsSplit(kind());
    switch (GetParam().fault) {
      case FaultKind::FullDisk:
        for (int64_t n = 0; n < clean.bytesWritten; ++n) {
          injections.push_back(Injection{"write budget " + std::to_string(n),
                                         [n] { Faults().writeBudget = n; }, "Write error"});
        }
        break;
      case FaultKind::ShortRead: {
        // A checksum file short of its last line end alone is whole: sha256sum reads it too.
        const int64_t cutChecksums = ChecksumReads(kind()) - 1;
        for (int64_t n = 0; n < clean.bytesRead; ++n) {
          const char* notice = split              ? "Cannot read source file"
                               : n < cutChecksums ? "Checksum file cannot be used"
                                                  : "Cannot read segment";
          injections.push_back(Injection{"read budget " + std::to_string(n),
                                         [n] { Faults().readBudget = n; }, notice});
        }
        break;
      }
      case FaultKind::CannotMake:
        if (split) {
          for (const auto& file : clean.output) {
            std::string name = file.first;
            injections.push_back(Injection{"create " + name,
                                           [name] { Faults().failCreateMatch = name; },
                                           "Cannot create file"});
          }
          injections.push_back(Injection{"open the source",
                                         [] {
                                           Faults().failOpenMatch = "data.bin";
                                           Faults().failOpens = -1;
                                         },
                                         "Cannot open source file"});
          if (kind() != TestJob::SplitRemovable) {
            injections.push_back(Injection{"create the folder",
                                           [] { Faults().failCreateFolder = true; },
                                           "Directory creation error"});
          }
        } else {
          injections.push_back(Injection{"create the restored file",
                                         [] { Faults().failCreateMatch = ".partial"; },
                                         "Cannot create file"});
          injections.push_back(Injection{"put the restored file in place",
                                         [] { Faults().failReplace = true; },
                                         "Cannot replace file"});
        }
        break;
      case FaultKind::Cancel:
        for (int n = 0; n < stopQuestions_; ++n) {
          injections.push_back(Injection{"stop at question " + std::to_string(n + 1),
                                         [this, n] { host.stopAfter = n; }, kJobCancelled});
        }
        break;
    }
    return injections;
  }

  // The output after a stopped job: nothing of a new folder; on removable media only
  // segments that are whole; for a join the older file alone.
  void ExpectNoOutputBut(const FolderImage& clean) const {
    FolderImage left = ImageOf(OutputFolder(kind()));
    if (kind() == TestJob::SplitRemovable) {
      for (const auto& file : left) {
        auto match = clean.find(file.first);
        ASSERT_NE(match, clean.end()) << file.first;
        EXPECT_EQ(Difference({file}, {*match}), "") << "left incomplete";
      }
    } else if (IsSplit(kind())) {
      EXPECT_FALSE(std::filesystem::exists(OutputFolder(kind())));
    } else {
      EXPECT_EQ(Difference(left, {{"data.bin", older}}), "");
    }
  }

 private:
  int stopQuestions_ = 0;  // how often a clean run asks whether to stop
};

TEST_P(FaultSweepTest, EveryFaultStopsTheJobAndHarmsNothing) {
  const CleanRun clean = RunClean();
  ASSERT_FALSE(clean.output.empty());
  const FolderImage inputs = Inputs(kind());
  const std::vector<Injection> injections = InjectionsFor(clean);
  ASSERT_FALSE(injections.empty());

  for (const Injection& injection : injections) {
    SCOPED_TRACE(injection.label);
    Prepare(kind());
    ResetOutput();
    injection.arm();
    JobResult result = Run();
    platform::ResetFaults();

    EXPECT_EQ(result.outcome, JobOutcome::Stopped);
    EXPECT_EQ(host.notices, std::vector<std::string>{injection.notice});
    EXPECT_LT(run->progressPercent, 100u) << "the progress window would show Finished";
    EXPECT_EQ(Difference(Inputs(kind()), inputs), "");
    ExpectNoOutputBut(clean.output);
    EXPECT_TRUE(ListFiles("tmp").empty());

    // The failure blocks nothing: the same job without the fault gives the clean output.
    Prepare(kind());
    if (kind() != TestJob::SplitRemovable) ResetOutput();
    ASSERT_EQ(Run().outcome, JobOutcome::Finished) << "retry after " << injection.label;
    EXPECT_EQ(Difference(ImageOf(OutputFolder(kind())), clean.output), "");
    if (HasFailure()) break;  // one point's report is enough to find the fault
  }
  std::cout << "[ faults   ] " << injections.size() << " faults injected\n";
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, FaultSweepTest,
    ::testing::Values(
        SweepCase{"SplitHeadersFullDisk", TestJob::SplitHeaders, FaultKind::FullDisk},
        SweepCase{"SplitHeadersShortRead", TestJob::SplitHeaders, FaultKind::ShortRead},
        SweepCase{"SplitHeadersCannotMake", TestJob::SplitHeaders, FaultKind::CannotMake},
        SweepCase{"SplitRawFullDisk", TestJob::SplitRaw, FaultKind::FullDisk},
        SweepCase{"SplitRawShortRead", TestJob::SplitRaw, FaultKind::ShortRead},
        SweepCase{"SplitRawCannotMake", TestJob::SplitRaw, FaultKind::CannotMake},
        SweepCase{"SplitEncipheredFullDisk", TestJob::SplitEnciphered, FaultKind::FullDisk},
        SweepCase{"SplitEncipheredShortRead", TestJob::SplitEnciphered, FaultKind::ShortRead},
        SweepCase{"SplitRecoveryFullDisk", TestJob::SplitRecovery, FaultKind::FullDisk},
        SweepCase{"SplitRecoveryShortRead", TestJob::SplitRecovery, FaultKind::ShortRead},
        SweepCase{"SplitRecoveryCannotMake", TestJob::SplitRecovery, FaultKind::CannotMake},
        SweepCase{"SplitRemovableFullDisk", TestJob::SplitRemovable, FaultKind::FullDisk},
        SweepCase{"SplitRemovableShortRead", TestJob::SplitRemovable, FaultKind::ShortRead},
        SweepCase{"SplitRemovableCannotMake", TestJob::SplitRemovable, FaultKind::CannotMake},
        SweepCase{"JoinFullDisk", TestJob::Join, FaultKind::FullDisk},
        SweepCase{"JoinShortRead", TestJob::Join, FaultKind::ShortRead},
        SweepCase{"JoinCannotMake", TestJob::Join, FaultKind::CannotMake},
        SweepCase{"JoinEncipheredFullDisk", TestJob::JoinEnciphered, FaultKind::FullDisk},
        SweepCase{"JoinEncipheredShortRead", TestJob::JoinEnciphered, FaultKind::ShortRead},
        SweepCase{"SplitHeadersCancel", TestJob::SplitHeaders, FaultKind::Cancel},
        SweepCase{"SplitRawCancel", TestJob::SplitRaw, FaultKind::Cancel},
        SweepCase{"SplitRecoveryCancel", TestJob::SplitRecovery, FaultKind::Cancel},
        SweepCase{"SplitRemovableCancel", TestJob::SplitRemovable, FaultKind::Cancel},
        SweepCase{"JoinCancel", TestJob::Join, FaultKind::Cancel},
        SweepCase{"JoinEncipheredCancel", TestJob::JoinEnciphered, FaultKind::Cancel}),
    CaseName);

}  // namespace
