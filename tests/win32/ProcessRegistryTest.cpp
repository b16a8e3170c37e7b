// The Win32 process and registry backends: threads, the program file and its search, the
// command line, registry texts and the desktop folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Registry.h"

using namespace platform;

namespace {

struct ThreadReport {
  HANDLE done;
  DWORD threadId;
};

void ReportThread(void* argument) {
  auto* report = static_cast<ThreadReport*>(argument);
  report->threadId = GetCurrentThreadId();
  SetEvent(report->done);
}

TEST(ProcessTest, StartThreadRunsTheBodyOnANewThread) {
  ThreadReport report = {CreateEventA(nullptr, TRUE, FALSE, nullptr), 0};
  ASSERT_NE(report.done, nullptr);
  ASSERT_TRUE(StartThread(ReportThread, &report));
  ASSERT_EQ(WaitForSingleObject(report.done, 5000), WAIT_OBJECT_0);
  EXPECT_NE(report.threadId, GetCurrentThreadId());
  CloseHandle(report.done);
}

TEST(ProcessTest, TheProgramFileIsFoundByItsName) {
  std::string program = ProgramFilePath();
  ASSERT_FALSE(program.empty());
  std::string name = program.substr(program.find_last_of('\\') + 1);
  EXPECT_EQ(lstrcmpiA(name.c_str(), "vlip_win32_tests.exe"), 0) << program;
  // The program's own folder comes first in the search.
  EXPECT_TRUE(SamePath(SearchProgramFile(name), program));
  EXPECT_EQ(SearchProgramFile("no-such-program-here.exe"), "");
  EXPECT_NE(CommandLine().find("vlip_win32_tests"), std::string::npos);
}

class RegistryTest : public ::testing::Test {
 protected:
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }
  static constexpr char kKey[] = "Software\\VlipWin32Tests";
};

TEST_F(RegistryTest, TextsRoundTripWithTheirTerminator) {
  ASSERT_TRUE(WriteRegistryText(RegistryRoot::CurrentUser, kKey, "Application", "Vlip.exe"));
  ASSERT_TRUE(WriteRegistryText(RegistryRoot::CurrentUser, std::string(kKey) + "\\Sub\\Key",
                                nullptr, "UnVlip"));
  EXPECT_EQ(ReadRegistryText(RegistryRoot::CurrentUser, kKey, "Application", 250), "Vlip.exe");
  EXPECT_EQ(
      ReadRegistryText(RegistryRoot::CurrentUser, std::string(kKey) + "\\Sub\\Key", nullptr, 250),
      "UnVlip");
  DWORD size = 0;
  ASSERT_EQ(
      RegGetValueA(HKEY_CURRENT_USER, kKey, "Application", RRF_RT_REG_SZ, nullptr, nullptr, &size),
      ERROR_SUCCESS);
  EXPECT_EQ(size, 9u);  // "Vlip.exe" and its NUL
}

TEST_F(RegistryTest, ReadsGiveEmptyTextsForMissingOrTooLongValues) {
  ASSERT_TRUE(WriteRegistryText(RegistryRoot::CurrentUser, kKey, "Long", "0123456789"));
  EXPECT_EQ(ReadRegistryText(RegistryRoot::CurrentUser, kKey, "Long", 11), "0123456789");
  EXPECT_EQ(ReadRegistryText(RegistryRoot::CurrentUser, kKey, "Long", 10), "");
  EXPECT_EQ(ReadRegistryText(RegistryRoot::CurrentUser, kKey, "Missing", 250), "");
}

// A value stored without its terminator (RegSetValueExA counts what it is given) is read up
// to the end of its bytes, never past them.
TEST_F(RegistryTest, AValueWithoutTerminatorIsReadWhole) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(ReadRegistryText(RegistryRoot::CurrentUser, kKey, "Bare", 250), "abc");
  EXPECT_EQ(ReadRegistryText(RegistryRoot::CurrentUser, kKey, "Bare", 3), "");
}

// What /unregister relies on: a lookup creates nothing and tells a missing value from an empty
// one; a key goes only when it holds neither a value (the default value included) nor a subkey.
TEST_F(RegistryTest, TheStoreFindsDeletesValuesAndDeletesOnlyEmptyKeys) {
  RegistryStore& registry = SystemRegistry();
  const std::string key = std::string(kKey) + "\\Vlip";
  EXPECT_EQ(registry.QueryText(RegistryRoot::CurrentUser, key, nullptr), std::nullopt);
  HKEY probe;
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &probe), ERROR_SUCCESS);
  EXPECT_TRUE(registry.DeleteValue(RegistryRoot::CurrentUser, key, nullptr));  // never there

  ASSERT_TRUE(registry.WriteText(RegistryRoot::CurrentUser, key, nullptr, ""));
  ASSERT_TRUE(registry.WriteText(RegistryRoot::CurrentUser, key + "\\shell", nullptr, "UnVlip"));
  EXPECT_EQ(registry.QueryText(RegistryRoot::CurrentUser, key, nullptr), "");
  EXPECT_EQ(registry.QueryText(RegistryRoot::CurrentUser, key + "\\shell", nullptr), "UnVlip");
  EXPECT_EQ(registry.QueryText(RegistryRoot::CurrentUser, key, "Missing"), std::nullopt);

  EXPECT_FALSE(registry.DeleteKeyIfEmpty(RegistryRoot::CurrentUser, key + "\\shell"));  // a value
  EXPECT_TRUE(registry.DeleteValue(RegistryRoot::CurrentUser, key + "\\shell", nullptr));
  EXPECT_FALSE(registry.DeleteKeyIfEmpty(RegistryRoot::CurrentUser, key));  // a subkey
  EXPECT_TRUE(registry.DeleteKeyIfEmpty(RegistryRoot::CurrentUser, key + "\\shell"));
  EXPECT_FALSE(registry.DeleteKeyIfEmpty(RegistryRoot::CurrentUser, key));  // its default value
  EXPECT_TRUE(registry.DeleteValue(RegistryRoot::CurrentUser, key, nullptr));
  EXPECT_TRUE(registry.DeleteKeyIfEmpty(RegistryRoot::CurrentUser, key));
  EXPECT_FALSE(registry.DeleteKeyIfEmpty(RegistryRoot::CurrentUser, key));  // gone already
}

// The desktop entry of the user's shell folders; the test puts the prefix's own entry back.
class DesktopFolderTest : public ::testing::Test {
 protected:
  static constexpr char kShellFolders[] =
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  void SetUp() override {
    saved_ = ReadRegistryText(RegistryRoot::CurrentUser, kShellFolders, "Desktop", 1024);
  }
  void TearDown() override {
    if (!saved_.empty())
      WriteRegistryText(RegistryRoot::CurrentUser, kShellFolders, "Desktop", saved_);
  }
  void SetDesktop(const std::string& folder) {
    ASSERT_TRUE(WriteRegistryText(RegistryRoot::CurrentUser, kShellFolders, "Desktop", folder));
  }
  std::string saved_;
};

TEST_F(DesktopFolderTest, ComesWithoutATrailingBackslashAndOnlyWhenItFits) {
  SetDesktop("C:\\Users\\ann\\Desktop");
  EXPECT_EQ(DesktopFolder(250), "C:\\Users\\ann\\Desktop");
  SetDesktop("C:\\Users\\ann\\Desktop\\");
  EXPECT_EQ(DesktopFolder(250), "C:\\Users\\ann\\Desktop");
  SetDesktop("D:\\");
  EXPECT_EQ(DesktopFolder(250), "D:\\");
  SetDesktop("C:\\Users\\ann\\Desktop");  // 20 characters and the NUL
  EXPECT_EQ(DesktopFolder(21), "C:\\Users\\ann\\Desktop");
  EXPECT_EQ(DesktopFolder(20), "");
}

}  // namespace
