// Writing recovery files, reading them back, checking a set and repairing it, through files in
// a folder: the ways the writer can run, the damage a set can suffer against what its recovery
// data covers, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "par2/Packets.h"
#include "par2/SliceSize.h"
#include "tests/par2/Par2Fixture.h"
#include "tests/par2/TaskPool.h"

namespace {

// Segments of one size, a longer first one (a header) and a short last one, and a tiny file (a
// batch file): the shape of a set.
const std::vector<uint64_t> kSet = {40639, 40008, 40008, 40008, 40008, 12345, 61};

struct WriteMode {
  const char* name;
  bool headsKnown;
  size_t budget;
  size_t threads;
  unsigned readPasses;  // expected
};

std::ostream& operator<<(std::ostream& out, const WriteMode& mode) {
  return out << mode.name;
}

class WriteModeTest : public Par2Test, public ::testing::WithParamInterface<WriteMode> {};

// Every way of running gives the same files, and only those that must read the inputs again.
TEST_P(WriteModeTest, GivesAVerifiedSetAndReadsAgainOnlyWhenItMust) {
  const WriteMode& mode = GetParam();
  MakeInputs(kSet);
  // The files of the plainest way, to compare with.
  Writing plain;
  plain.percent = 30;
  plain.prefix = "plain";
  std::string error;
  ASSERT_TRUE(Create(plain, &error)) << error;
  std::vector<std::vector<uint8_t>> expected;
  for (const std::string& name : ParFiles()) {
    expected.push_back(ReadBytes(name));
    Remove(name);
  }

  TaskPool pool(mode.threads);
  Writing writing;
  writing.percent = 30;
  writing.headsKnown = mode.headsKnown;
  writing.budget = mode.budget;
  writing.executor = mode.threads > 1 ? pool.executor() : par2::Executor{};
  writing.prefix = "plain";
  ASSERT_TRUE(Create(writing, &error)) << error;
  EXPECT_EQ(readPasses_, mode.readPasses);
  std::vector<std::vector<uint8_t>> made;
  for (const std::string& name : ParFiles()) made.push_back(ReadBytes(name));
  EXPECT_TRUE(made == expected) << "the files differ from those of the plainest way";
  // A pass opens every file that reaches its byte range of the slices.
  if (mode.readPasses == 0) {
    EXPECT_EQ(storage_->reopened(), 0);
  } else {
    EXPECT_GE(storage_->reopened(), static_cast<int>(mode.readPasses));
  }

  // The plan named the files and their sizes exactly.
  std::vector<std::string> planned;
  for (const par2::PlannedFile& file : plan_) {
    planned.push_back(file.name);
    EXPECT_EQ(std::filesystem::file_size(Path(file.name)), file.size) << file.name;
  }
  std::sort(planned.begin(), planned.end());
  EXPECT_EQ(ParFiles(), planned);

  par2::SetCheck check;
  ASSERT_TRUE(Check(&check, &error)) << error;
  EXPECT_TRUE(check.Intact());
  EXPECT_EQ(set_.files.size(), kSet.size());
  EXPECT_EQ(set_.damagedPackets, 0u);
  EXPECT_EQ(set_.creator, par2::DefaultCreator());

  // The recovery data is right: a lost file comes back.
  std::filesystem::remove(Path("f03.bin"));
  par2::RepairResult result;
  ASSERT_TRUE(Repair(&check, &result, &error)) << error;
  EXPECT_TRUE(InputsAsMade());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WriteModeTest,
    ::testing::Values(
        WriteMode{"HeadsKnown", true, par2::kDefaultMemoryBudget, 1, 0},
        WriteMode{"HeadsKnownOnThreads", true, par2::kDefaultMemoryBudget, 4, 0},
        WriteMode{"HeadsUnknown", false, par2::kDefaultMemoryBudget, 1, 1},
        // A budget far below the recovery data: ranges of one block, 32 passes over the 4 KiB
        // slices, the first while the bytes are fed when the heads are known.
        WriteMode{"HeadsKnownSmallBudget", true, 200 << 10, 4, 31},
        WriteMode{"HeadsUnknownSmallBudget", false, 200 << 10, 1, 32}),
    [](const ::testing::TestParamInfo<WriteMode>& info) { return std::string(info.param.name); });

struct Damage {
  const char* name;
  // What happens to the set; the file names are the fixture's.
  void (*apply)(Par2Test& test);
  size_t damagedFiles;
  uint32_t missingSlices;
  uint32_t recoverySlices;  // left intact
  bool repairable;
};

std::ostream& operator<<(std::ostream& out, const Damage& damage) {
  return out << damage.name;
}

class DamageTest : public Par2Test, public ::testing::WithParamInterface<Damage> {};

// The set of kSet with 20% recovery data and slices of 4 KiB: 10 slices per segment, 55 in
// all, 11 recovery slices.
TEST_P(DamageTest, IsRepairedUpToTheRecoveryAmountAndRefusedWithTheShortfallBeyond) {
  const Damage& damage = GetParam();
  MakeInputs(kSet);
  Writing writing;
  writing.percent = 20;
  writing.sliceSize = 4096;
  std::string error;
  ASSERT_TRUE(Create(writing, &error)) << error;
  damage.apply(*this);

  par2::SetCheck check;
  ASSERT_TRUE(Check(&check, &error)) << error;
  EXPECT_EQ(check.damagedFiles, damage.damagedFiles);
  EXPECT_EQ(check.missingSlices, damage.missingSlices);
  EXPECT_EQ(check.recoverySlices, damage.recoverySlices);
  EXPECT_EQ(check.Repairable(), damage.repairable);

  par2::RepairResult result;
  TaskPool pool(3);
  // Repairs also within a budget that takes several passes.
  const bool repaired = Repair(&check, &result, &error, 12 << 20, pool.executor());
  EXPECT_EQ(repaired, damage.repairable) << error;
  if (damage.repairable) {
    EXPECT_EQ(result.rebuilt.size(), damage.damagedFiles);
    EXPECT_TRUE(InputsAsMade());
    ASSERT_TRUE(Check(&check, &error)) << error;
    EXPECT_TRUE(check.Intact());
  } else {
    EXPECT_EQ(error, std::to_string(damage.missingSlices) +
                         " slices missing, 11 recovery slices available");
    for (const std::string& name : ListFiles()) {
      EXPECT_EQ(name.find(".rebuilt"), std::string::npos) << name << " was left behind";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamageTest,
    ::testing::Values(
        Damage{"FileDeleted", [](Par2Test& t) { t.Remove("f02.bin"); }, 1, 10, 11, true},
        Damage{"FileCut", [](Par2Test& t) { t.Resize("f04.bin", 20000); }, 1, 6, 11, true},
        Damage{"FileLonger", [](Par2Test& t) { t.Resize("f06.bin", 20000); }, 1, 0, 11, true},
        Damage{"BytesFlippedInSeveralFiles",
               [](Par2Test& t) {
                 t.FlipByte("f01.bin", 0);
                 t.FlipByte("f01.bin", 40638);
                 t.FlipByte("f05.bin", 5000);
                 t.FlipByte("f07.bin", 60);
               },
               3, 4, 11, true},
        Damage{"IndexLostAndFileDeleted",
               [](Par2Test& t) {
                 t.Remove("set.par2");
                 t.Remove("f06.bin");
               },
               1, 4, 11, true},
        Damage{"VolumeDamagedAndFileCut",
               [](Par2Test& t) {
                 // The critical packets and a recovery slice of the largest volume.
                 const std::string volume = t.ParFiles().back();
                 t.FlipByte(volume, 100);
                 t.FlipByte(volume, std::filesystem::file_size(t.PathOf(volume)) - 100);
                 t.Resize("f07.bin", 0);
               },
               1, 1, 10, true},
        Damage{"BeyondTheRecoveryAmount",
               [](Par2Test& t) {
                 t.Remove("f01.bin");
                 t.Remove("f02.bin");
               },
               2, 20, 11, false}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(Par2Test, ACutPacketAndAnotherSetsPacketsAreSkippedWhenReading) {
  MakeInputs({5000, 3000});
  Writing writing;
  writing.percent = 50;
  std::string error;
  ASSERT_TRUE(Create(writing, &error)) << error;
  const std::string volume = ParFiles().back();
  Resize(volume, std::filesystem::file_size(PathOf(volume)) - 10);  // its last recovery slice
  // Another set of other bytes under the same names beside it.
  const std::vector<uint8_t> first = original_["f01.bin"];
  original_["f01.bin"][0] ^= 1;
  WriteBytes("f01.bin", original_["f01.bin"]);
  writing.prefix = "x";
  ASSERT_TRUE(Create(writing, &error)) << error;
  original_["f01.bin"] = first;
  WriteBytes("f01.bin", first);

  par2::SetCheck check;
  ASSERT_TRUE(Check(&check, &error)) << error;  // the first main packet read is set.par2's
  EXPECT_EQ(set_.damagedPackets, 1u);
  EXPECT_GT(set_.foreignPackets, 0u);
  EXPECT_TRUE(check.Intact());
  EXPECT_EQ(check.recoverySlices, 1u);  // of the 2 (3 slices of 4 KiB, 50%)
}

TEST_F(Par2Test, RefusesInputsThatCannotMakeASetAndBytesThatDoNotFit) {
  MakeInputs({100, 200});
  struct Refusal {
    std::vector<par2::InputFile> files;
    uint64_t sliceSize;
    const char* message;
  };
  const Refusal refusals[] = {
      {{{"a", 10, {}}, {"a", 10, {}}}, 4, "two files named a"},
      {{{"a", 10, {}}}, 6, "the slice size must be a positive multiple of 4"},
      {{{"a", 10, {}}}, 0, "the slice size must be a positive multiple of 4"},
      {{{"", 10, {}}}, 4, "a file without a name"},
      {{}, 4, "no files to protect"},
      {{{"a", 4 * 32769, {}}}, 4, "the files make 32769 slices, more than the 32768 of PAR2"},
  };
  for (const Refusal& refusal : refusals) {
    par2::RecoveryOptions options;
    options.prefix = "x";
    options.sliceSize = refusal.sliceSize;
    options.recoverySlices = 1;
    std::string error;
    EXPECT_EQ(par2::RecoveryWriter::Start(refusal.files, options, *storage_, &error), nullptr);
    EXPECT_EQ(error, refusal.message);
  }

  par2::RecoveryOptions options;
  options.prefix = "x";
  options.sliceSize = 64;
  options.recoverySlices = 2;
  std::string error;
  auto writer = par2::RecoveryWriter::Start({{"f01.bin", 100, {}}, {"f02.bin", 200, {}}}, options,
                                            *storage_, &error);
  ASSERT_NE(writer, nullptr) << error;
  std::vector<uint8_t> bytes(301);
  EXPECT_FALSE(writer->Feed(bytes.data(), bytes.size(), &error));
  EXPECT_EQ(error, "more bytes than the files hold");
  writer = par2::RecoveryWriter::Start({{"f01.bin", 100, {}}, {"f02.bin", 200, {}}}, options,
                                       *storage_, &error);
  ASSERT_TRUE(writer->Feed(bytes.data(), 299, &error));
  EXPECT_FALSE(writer->Finish(&error));
  EXPECT_EQ(error, "fewer bytes than the files hold");
  // A head given that the bytes do not have would put the slices in a wrong order.
  writer = par2::RecoveryWriter::Start(
      {{"f01.bin", 100, par2::HeadHash("x", 1)}, {"f02.bin", 200, {}}}, options, *storage_, &error);
  ASSERT_TRUE(writer->Feed(bytes.data(), 300, &error));
  EXPECT_FALSE(writer->Finish(&error));
  EXPECT_EQ(error, "the head of f01.bin differs from the one given");
}

TEST_F(Par2Test, TheProgressCountsUpToItsTotalAndAStopEndsTheWork) {
  MakeInputs(kSet);
  Writing writing;
  writing.percent = 30;
  writing.headsKnown = false;  // a pass that reads the files again
  std::vector<std::pair<uint64_t, uint64_t>> calls;
  progress_ = [&](uint64_t done, uint64_t total) {
    calls.push_back({done, total});
    return true;
  };
  std::string error;
  ASSERT_TRUE(Create(writing, &error)) << error;
  ASSERT_FALSE(calls.empty());
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].first, calls[i - 1].first);
  EXPECT_EQ(calls.back().first, calls.back().second);

  Remove("f02.bin");
  calls.clear();
  par2::SetCheck check;
  par2::RepairResult result;
  ASSERT_TRUE(Repair(&check, &result, &error)) << error;
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().first, calls.back().second);

  // Stopped at the first report: the writer and the repair give up with the reason.
  progress_ = [](uint64_t, uint64_t) { return false; };
  for (const std::string& name : ParFiles()) Remove(name);
  EXPECT_FALSE(Create(writing, &error));
  EXPECT_EQ(error, "stopped");
  progress_ = nullptr;
  for (const std::string& name : ParFiles()) Remove(name);  // whatever the stopped run made
  ASSERT_TRUE(Create(writing, &error)) << error;
  Remove("f02.bin");
  progress_ = [](uint64_t, uint64_t) { return false; };
  EXPECT_FALSE(Repair(&check, &result, &error));
  EXPECT_EQ(error, "stopped");
}

// A sink that fails its writes after `allowed` bytes in all, as a full disk does.
class FullDiskStorage : public FolderStorage {
 public:
  using FolderStorage::FolderStorage;
  size_t allowed = 0;

  std::unique_ptr<par2::Sink> Create(const std::string& name, std::string* error) override {
    class Full : public par2::Sink {
     public:
      Full(std::unique_ptr<par2::Sink> inner, size_t* allowed)
          : inner_(std::move(inner)), allowed_(allowed) {}
      bool WriteAt(uint64_t offset, const void* data, size_t size, std::string* error) override {
        if (size > *allowed_) {
          *error = "No space left on device";
          return false;
        }
        *allowed_ -= size;
        return inner_->WriteAt(offset, data, size, error);
      }
      bool ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got,
                  std::string* error) override {
        return inner_->ReadAt(offset, buffer, size, got, error);
      }
      bool Close(std::string* error) override { return inner_->Close(error); }

     private:
      std::unique_ptr<par2::Sink> inner_;
      size_t* allowed_;
    };
    auto inner = FolderStorage::Create(name, error);
    if (!inner) return nullptr;
    return std::make_unique<Full>(std::move(inner), &allowed);
  }
};

TEST_F(Par2Test, AFailedWriteIsReportedAndTheFilesAreLeftToTheCaller) {
  MakeInputs(kSet);
  auto full = std::make_unique<FullDiskStorage>(ProgramPath(), inputs_);
  full->allowed = 30000;
  storage_ = std::move(full);
  Writing writing;
  writing.percent = 20;
  std::string error;
  EXPECT_FALSE(Create(writing, &error));
  EXPECT_EQ(error, "No space left on device");
  EXPECT_FALSE(ParFiles().empty());  // the caller's to remove: nothing is deleted behind it
}

}  // namespace
