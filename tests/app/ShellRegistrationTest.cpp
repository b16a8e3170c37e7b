#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ShellRegistration.h"
#include "engine/JobState.h"
#include "engine/Text.h"

namespace {

using platform::RegistryRoot;

struct Written {
  RegistryRoot root;
  std::string key;
  std::string valueName;  // "" for the default value
  std::string data;
  bool operator==(const Written& other) const {
    return root == other.root && key == other.key && valueName == other.valueName &&
           data == other.data;
  }
};

std::ostream& operator<<(std::ostream& out, const Written& w) {
  return out << static_cast<int>(w.root) << " [" << w.key << "] " << w.valueName << " = " << w.data;
}

class ShellRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetJobState(); }

  // Records every row asked for; the rows under `failing` report failure.
  std::vector<Written> Register(const char* folder,
                                std::optional<RegistryRoot> failing = std::nullopt) {
    CopyText(job.programFolder, folder);
    std::vector<Written> rows;
    RegisterShellVerbs([&](RegistryRoot root, const std::string& key, const char* valueName,
                           const std::string& data) {
      rows.push_back({root, key, valueName ? valueName : "", data});
      return root != failing;
    });
    return rows;
  }
};

// The eight rows, then the class's default verb and "open", which the shell needs to open a
// segment by its class.
TEST_F(ShellRegistrationTest, WritesTheEightRowsInOrderThenTheClassVerbs) {
  const std::string command = "\"C:\\Tools\\Vlip.exe\" \"%1\"";
  const std::string icon = "C:\\Tools\\Vlip.exe,2";
  const std::vector<Written> expected = {
      {RegistryRoot::ClassesRoot, "Applications\\Vlip.exe\\shell", "", "UnVlip"},
      {RegistryRoot::LocalMachine, "Software\\Applications\\Vlip.exe\\shell\\UnVlip\\Command", "",
       command},
      {RegistryRoot::ClassesRoot, "Applications\\Vlip.exe\\shell\\UnVlip\\Command", "", command},
      {RegistryRoot::ClassesRoot, ".vlp", "", "Vlip"},
      {RegistryRoot::ClassesRoot, "Vlip\\shell\\UnVlip\\Command", "", command},
      {RegistryRoot::CurrentUser,
       "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.vlp", "Application",
       "Vlip.exe"},
      {RegistryRoot::ClassesRoot, "Vlip\\DefaultIcon", "", icon},
      {RegistryRoot::ClassesRoot, "Applications\\Vlip.exe\\DefaultIcon", "", icon},
      {RegistryRoot::ClassesRoot, "Vlip\\shell", "", "UnVlip"},
      {RegistryRoot::ClassesRoot, "Vlip\\shell\\open\\command", "", command},
  };
  EXPECT_EQ(Register("C:\\Tools\\"), expected);
}

TEST_F(ShellRegistrationTest, FailingRowDoesNotStopTheOthers) {
  // Without rights to HKEY_LOCAL_MACHINE row 2 fails; the rows after it still follow.
  EXPECT_EQ(Register("C:\\Tools\\", RegistryRoot::LocalMachine), Register("C:\\Tools\\"));
  EXPECT_EQ(Register("C:\\Tools\\", RegistryRoot::ClassesRoot).size(), 10u);
}

TEST_F(ShellRegistrationTest, CommandWithSpacesGivesTheChosenFileWhole) {
  // The shell replaces %1 with the chosen file; the program reads it back as argument 1.
  const std::vector<Written> rows = Register("C:\\Program Files\\Vlip Tools\\");
  std::string launch = rows[4].data;
  launch.replace(launch.find("%1"), 2, "D:\\My Sets\\repo 0003.vlp");
  char argument[300];
  EXPECT_EQ(GetCommandArgumentOf(launch, 0, argument, sizeof argument), kArgumentFound);
  EXPECT_STREQ(argument, "C:\\Program Files\\Vlip Tools\\Vlip.exe");
  EXPECT_EQ(GetCommandArgumentOf(launch, 1, argument, sizeof argument), kArgumentFound);
  EXPECT_STREQ(argument, "D:\\My Sets\\repo 0003.vlp");
}

TEST_F(ShellRegistrationTest, SecondFolderRewritesEveryPath) {
  const std::vector<Written> first = Register("C:\\Tools\\");
  const std::vector<Written> second = Register("E:\\Elsewhere\\");
  ASSERT_EQ(second.size(), first.size());
  for (size_t row = 0; row < second.size(); ++row) {
    EXPECT_EQ(second[row].data.find("C:\\Tools"), std::string::npos) << second[row];
    EXPECT_EQ(second[row].key, first[row].key);
  }
  EXPECT_EQ(second[6].data, "E:\\Elsewhere\\Vlip.exe,2");
}

}  // namespace
