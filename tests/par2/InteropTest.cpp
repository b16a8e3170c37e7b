// Both directions with Debian's par2 (par2cmdline): it takes our files as correct and repairs
// from them, and we repair from the files it makes with its default options.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tests/par2/Par2Fixture.h"

namespace {

class InteropTest : public Par2Test {
 protected:
  void SetUp() override {
    Par2Test::SetUp();
    if (std::system("par2 -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "par2 is not installed";
  }

  // par2's exit status for `arguments`, run in the folder.
  int Par2(const std::string& arguments) {
    // par2cmdline's OpenMP threads otherwise spin while they wait, which on a busy machine
    // costs seconds.
    const std::string command =
        "cd '" + folder() + "' && OMP_WAIT_POLICY=passive par2 " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

const std::vector<uint64_t> kSet = {40639, 40008, 40008, 40008, 12345, 61};

TEST_F(InteropTest, Par2FindsOurFilesCorrectAndRepairsFromThem) {
  MakeInputs(kSet);
  Writing writing;
  writing.percent = 30;
  std::string error;
  ASSERT_TRUE(Create(writing, &error)) << error;
  EXPECT_EQ(Par2("verify -q set.par2"), 0);

  // Up to the recovery amount, and without the index file.
  Remove("set.par2");
  Remove("f02.bin");
  Resize("f04.bin", 30000);
  FlipByte("f05.bin", 77);
  const std::string volume = ParFiles().front();
  EXPECT_EQ(Par2("repair -q " + volume), 0);
  for (const std::string& name : ListFiles()) {
    if (name.find(".bin.") != std::string::npos) Remove(name);  // par2 keeps damaged copies
  }
  EXPECT_TRUE(InputsAsMade());
}

TEST_F(InteropTest, WeRepairFromPar2sDefaultFiles) {
  MakeInputs(kSet);
  ASSERT_EQ(Par2("create -q -q made.par2 f01.bin f02.bin f03.bin f04.bin f05.bin f06.bin"), 0);
  Remove("made.par2");
  Resize("f03.bin", 37000);
  FlipByte("f01.bin", 1);
  FlipByte("f06.bin", 60);

  par2::SetCheck check;
  par2::RepairResult result;
  std::string error;
  ASSERT_TRUE(Repair(&check, &result, &error)) << error;
  EXPECT_EQ(check.damagedFiles, 3u);
  EXPECT_EQ(result.rebuilt.size(), 3u);
  EXPECT_TRUE(InputsAsMade());
  EXPECT_NE(set_.creator.find("par2cmdline"), std::string::npos) << set_.creator;
}

}  // namespace
