// The POSIX process and registry backends.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Process.h"
#include "platform/Registry.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

std::string ProgramName() {
  std::string path = ProgramFilePath();
  return path.substr(path.find_last_of('\\') + 1);
}

TEST(ProcessTest, ProgramFileAndSearchGiveBackslashPaths) {
  std::string path = ProgramFilePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '\\');
  EXPECT_EQ(path.find('/'), std::string::npos);
  EXPECT_EQ(SearchProgramFile(ProgramName()), path);
  EXPECT_EQ(SearchProgramFile("no-such-program-file.exe"), "");
}

TEST(ProcessTest, CommandLineStartsWithTheProgramAsLaunched) {
  std::string line = CommandLine();
  EXPECT_NE(line.find(ProgramName()), std::string::npos) << line;
}

TEST(ProcessTest, StartedThreadRuns) {
  std::atomic<int> ran{0};
  ASSERT_TRUE(
      StartThread([](void* flag) { static_cast<std::atomic<int>*>(flag)->store(1); }, &ran));
  // Waits in steps of 2 ms, for about a second at most, and stops as soon as the thread has run.
  for (int i = 0; i < 500 && ran == 0; ++i) SleepMilliseconds(2);
  EXPECT_EQ(ran, 1);
}

TEST(ProcessDeathTest, EndProcessEndsAtOnceWithTheCode) {
  // EXPECT_EXIT runs the call in a child process, so the test program itself goes on.
  EXPECT_EXIT(EndProcess(42), ::testing::ExitedWithCode(42), "");
}

class RegistryTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    const char* home = getenv("HOME");
    // Copied at once, since setenv may invalidate the pointer that getenv returned.
    savedHome_ = home ? home : "";
    setenv("HOME", folder().c_str(), 1);
  }
  void TearDown() override {
    setenv("HOME", savedHome_.c_str(), 1);
    TempFolderTest::TearDown();
  }

 private:
  std::string savedHome_;
};

TEST_F(RegistryTest, DesktopIsHomeDesktopWhenItExistsElseHome) {
  EXPECT_EQ(DesktopFolder(300), ProgramPath());
  ASSERT_EQ(mkdir(Path("Desktop").c_str(), 0755), 0);
  EXPECT_EQ(DesktopFolder(300), ProgramPath("Desktop"));
  // The limit counts the terminating null: a path of n characters fits in n + 1, and with n the
  // result is empty, not cut short.
  EXPECT_EQ(DesktopFolder(static_cast<uint32_t>(ProgramPath("Desktop").size() + 1)),
            ProgramPath("Desktop"));
  EXPECT_EQ(DesktopFolder(static_cast<uint32_t>(ProgramPath("Desktop").size())), "");
}

TEST_F(RegistryTest, NoRegistryOnPosix) {
  EXPECT_FALSE(WriteRegistryText(RegistryRoot::ClassesRoot, ".vlp", nullptr, "Vlip"));
  EXPECT_EQ(ReadRegistryText(RegistryRoot::CurrentUser, "Software", "Desktop", 300), "");
}

}  // namespace
