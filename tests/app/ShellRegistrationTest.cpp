#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ShellRegistration.h"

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

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A registry in memory with Windows' rules where they matter here: names of keys and values in
// any case; a key written creates its parents; HKEY_CLASSES_ROOT is a view of the user's classes
// over the machine's, its writes landing in the user's copy of a key when there is one, else in
// the machine's; without administrator rights nothing under HKEY_LOCAL_MACHINE changes.
class FakeRegistry : public platform::RegistryStore {
 public:
  using Values = std::map<std::string, std::string>;  // lower-case name ("" default) -> text
  using Keys = std::map<std::string, Values>;         // "HKCU\path" in lower case -> values

  bool machineWritable = true;
  std::vector<Written> writes;
  int notifications = 0;

  bool WriteText(RegistryRoot root, const std::string& key, const char* valueName,
                 const std::string& data) override {
    writes.push_back({root, key, valueName ? valueName : "", data});
    const std::string path = Resolve(root, key);
    if (!Writable(path)) return false;
    Put(path, valueName ? valueName : "", data);
    return true;
  }

  std::optional<std::string> QueryText(RegistryRoot root, const std::string& key,
                                       const char* valueName) override {
    const std::string name = Lower(valueName ? valueName : "");
    if (root == RegistryRoot::ClassesRoot) {
      if (auto text = Find("hkcu\\software\\classes\\" + Lower(key), name)) return text;
      return Find("hklm\\software\\classes\\" + Lower(key), name);
    }
    return Find(Resolve(root, key), name);
  }

  bool DeleteValue(RegistryRoot root, const std::string& key, const char* valueName) override {
    const std::string path = Resolve(root, key);
    auto found = keys_.find(path);
    if (found == keys_.end()) return true;
    if (!Writable(path)) return found->second.count(Lower(valueName ? valueName : "")) == 0;
    found->second.erase(Lower(valueName ? valueName : ""));
    return true;
  }

  bool DeleteKeyIfEmpty(RegistryRoot root, const std::string& key) override {
    const std::string path = Resolve(root, key);
    auto found = keys_.find(path);
    if (found == keys_.end() || !found->second.empty() || !Writable(path)) return false;
    auto next = std::next(found);
    if (next != keys_.end() && next->first.compare(0, path.size() + 1, path + "\\") == 0) {
      return false;  // a subkey
    }
    keys_.erase(found);
    return true;
  }

  void NotifyAssociationsChanged() override { ++notifications; }

  // The whole content, to compare before and after.
  const Keys& keys() const { return keys_; }
  std::optional<std::string> At(const std::string& path, const std::string& name = "") {
    return Find(Lower(path), Lower(name));
  }
  void Put(const std::string& path, const std::string& name, const std::string& data) {
    PutKey(path);
    keys_[Lower(path)][Lower(name)] = data;
  }
  void PutKey(const std::string& path) {
    for (size_t cut = path.find('\\'); cut != std::string::npos; cut = path.find('\\', cut + 1)) {
      keys_[Lower(path.substr(0, cut))];
    }
    keys_[Lower(path)];
  }

 private:
  std::string Resolve(RegistryRoot root, const std::string& key) const {
    switch (root) {
      case RegistryRoot::CurrentUser:
        return "hkcu\\" + Lower(key);
      case RegistryRoot::LocalMachine:
        return "hklm\\" + Lower(key);
      case RegistryRoot::ClassesRoot:
        break;
    }
    const std::string user = "hkcu\\software\\classes\\" + Lower(key);
    return keys_.count(user) ? user : "hklm\\software\\classes\\" + Lower(key);
  }
  bool Writable(const std::string& path) const {
    return machineWritable || path.compare(0, 5, "hklm\\") != 0;
  }
  std::optional<std::string> Find(const std::string& path, const std::string& name) const {
    auto key = keys_.find(path);
    if (key == keys_.end()) return std::nullopt;
    auto value = key->second.find(name);
    if (value == key->second.end()) return std::nullopt;
    return value->second;
  }

  Keys keys_;
};

// What other programs and the user keep in and beside the association's keys.
void PutOthers(FakeRegistry& registry) {
  registry.Put("HKLM\\Software\\Classes\\Applications\\Other.exe\\shell\\open\\command", "",
               "\"C:\\Other\\Other.exe\" \"%1\"");
  registry.Put(
      "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.vlp"
      "\\UserChoice",
      "ProgId", "Other.Segment");
  registry.Put("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.txt",
               "Application", "notepad.exe");
  registry.Put("HKCU\\Software\\Classes\\.txt", "", "txtfile");
  registry.Put("HKLM\\Software\\Classes\\.vlp", "Content Type", "application/x-vlp");
}

class ShellRegistrationTest : public ::testing::Test {
 protected:
  bool Register(const char* folder) { return RegisterShellVerbs(folder, registry); }
  std::vector<Written> WritesOf(const char* folder) {
    registry.writes.clear();
    Register(folder);
    return registry.writes;
  }

  FakeRegistry registry;
};

// The eight historic rows, the class's default verb and "open", then the class rows again in the
// user's own classes.
TEST_F(ShellRegistrationTest, WritesTheHistoricRowsInOrderThenTheSameClassesPerUser) {
  const std::string command = "\"C:\\Tools\\Vlip.exe\" \"%1\"";
  const std::string icon = "C:\\Tools\\Vlip.exe,2";
  const std::string user = "Software\\Classes\\";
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
      {RegistryRoot::CurrentUser, user + "Applications\\Vlip.exe\\shell", "", "UnVlip"},
      {RegistryRoot::CurrentUser, user + "Applications\\Vlip.exe\\shell\\UnVlip\\Command", "",
       command},
      {RegistryRoot::CurrentUser, user + ".vlp", "", "Vlip"},
      {RegistryRoot::CurrentUser, user + "Vlip\\shell\\UnVlip\\Command", "", command},
      {RegistryRoot::CurrentUser, user + "Vlip\\DefaultIcon", "", icon},
      {RegistryRoot::CurrentUser, user + "Applications\\Vlip.exe\\DefaultIcon", "", icon},
      {RegistryRoot::CurrentUser, user + "Vlip\\shell", "", "UnVlip"},
      {RegistryRoot::CurrentUser, user + "Vlip\\shell\\open\\command", "", command},
  };
  EXPECT_EQ(WritesOf("C:\\Tools\\"), expected);
}

// Without administrator rights the machine-wide rows fail; every per-user value is still written
// and the start goes on. Only a per-user value that cannot be written counts as a failure.
TEST_F(ShellRegistrationTest, WithoutAdministratorRightsThePerUserValuesStillGo) {
  registry.machineWritable = false;
  EXPECT_TRUE(Register("C:\\Tools\\"));
  EXPECT_EQ(registry.writes.size(), 18u);
  EXPECT_EQ(registry.At("HKCU\\Software\\Classes\\.vlp"), "Vlip");
  EXPECT_EQ(registry.At("HKCU\\Software\\Classes\\Vlip\\shell\\open\\command"),
            "\"C:\\Tools\\Vlip.exe\" \"%1\"");
  EXPECT_EQ(registry.At("HKLM\\Software\\Classes\\.vlp"), std::nullopt);

  class NoUserRights : public FakeRegistry {
    bool WriteText(RegistryRoot root, const std::string& key, const char* name,
                   const std::string& data) override {
      return root != RegistryRoot::CurrentUser && FakeRegistry::WriteText(root, key, name, data);
    }
  } locked;
  EXPECT_FALSE(RegisterShellVerbs("C:\\Tools\\", locked));
  EXPECT_EQ(locked.At("HKLM\\Software\\Classes\\.vlp"), "Vlip");
}

TEST_F(ShellRegistrationTest, CommandWithSpacesGivesTheChosenFileWhole) {
  // The shell replaces %1 with the chosen file; the program reads it back as argument 1.
  const std::vector<Written> rows = WritesOf("C:\\Program Files\\Vlip Tools\\");
  std::string launch = rows[4].data;
  launch.replace(launch.find("%1"), 2, "D:\\My Sets\\repo 0003.vlp");
  char argument[300];
  EXPECT_EQ(GetCommandArgumentOf(launch, 0, argument, sizeof argument), kArgumentFound);
  EXPECT_STREQ(argument, "C:\\Program Files\\Vlip Tools\\Vlip.exe");
  EXPECT_EQ(GetCommandArgumentOf(launch, 1, argument, sizeof argument), kArgumentFound);
  EXPECT_STREQ(argument, "D:\\My Sets\\repo 0003.vlp");
}

TEST_F(ShellRegistrationTest, SecondFolderRewritesEveryPath) {
  const std::vector<Written> first = WritesOf("C:\\Tools\\");
  const std::vector<Written> second = WritesOf("E:\\Elsewhere\\");
  ASSERT_EQ(second.size(), first.size());
  for (size_t row = 0; row < second.size(); ++row) {
    EXPECT_EQ(second[row].data.find("C:\\Tools"), std::string::npos) << second[row];
    EXPECT_EQ(second[row].key, first[row].key);
  }
  EXPECT_EQ(registry.At("HKCU\\Software\\Classes\\Vlip\\DefaultIcon"), "E:\\Elsewhere\\Vlip.exe,2");
}

// Explorer drops its cached icons and verbs on every notice, so a start that changes nothing
// does not send one.
TEST_F(ShellRegistrationTest, TellsTheShellOnceAndOnlyWhenSomethingChanged) {
  Register("C:\\Tools\\");
  EXPECT_EQ(registry.notifications, 1);
  Register("C:\\Tools\\");
  EXPECT_EQ(registry.notifications, 1);
  Register("D:\\Moved\\");
  EXPECT_EQ(registry.notifications, 2);
  EXPECT_TRUE(UnregisterShellVerbs(registry));
  EXPECT_EQ(registry.notifications, 3);
  EXPECT_TRUE(UnregisterShellVerbs(registry));
  EXPECT_EQ(registry.notifications, 3);
}

// A start and /unregister leave the registry as they found it, with what other programs and
// the user keep there, whether the rights reached the machine-wide rows or not. The copy that
// unregisters need not be the one that registered (a copy since moved or deleted).
TEST_F(ShellRegistrationTest, UnregisterLeavesTheRegistryAsBeforeTheStart) {
  for (bool administrator : {true, false}) {
    SCOPED_TRACE(administrator ? "administrator" : "standard user");
    FakeRegistry fresh;
    registry = fresh;
    PutOthers(registry);
    const FakeRegistry::Keys before = registry.keys();
    registry.machineWritable = administrator;
    Register("C:\\Program Files\\Old Vlip\\");
    ASSERT_NE(registry.keys(), before);
    EXPECT_EQ(registry.At("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts"
                          "\\.vlp\\UserChoice",
                          "ProgId"),
              "Other.Segment");
    // Whatever folder the program that removes them runs from.
    EXPECT_TRUE(UnregisterShellVerbs(registry));
    EXPECT_EQ(registry.keys(), before);
  }
}

// Values that another program put in Vlip's places after the start are its own, and stay with
// their keys; everything of Vlip's around them goes.
TEST_F(ShellRegistrationTest, UnregisterKeepsWhatAnotherProgramWroteInItsPlace) {
  Register("C:\\Tools\\");
  registry.Put("HKCU\\Software\\Classes\\.vlp", "", "Other.Segment");
  registry.Put("HKLM\\Software\\Classes\\Vlip\\shell\\open\\command", "",
               "\"C:\\Other\\Other.exe\" \"%1\"");
  registry.Put("HKCU\\Software\\Classes\\Vlip\\DefaultIcon", "", "C:\\Other\\Vlip.exe.ico");
  registry.Put("HKCU\\Software\\Classes\\Applications\\Vlip.exe\\shell", "", "open");
  EXPECT_TRUE(UnregisterShellVerbs(registry));

  FakeRegistry expected;
  expected.Put("HKCU\\Software\\Classes\\.vlp", "", "Other.Segment");
  expected.Put("HKLM\\Software\\Classes\\Vlip\\shell\\open\\command", "",
               "\"C:\\Other\\Other.exe\" \"%1\"");
  expected.Put("HKCU\\Software\\Classes\\Vlip\\DefaultIcon", "", "C:\\Other\\Vlip.exe.ico");
  expected.Put("HKCU\\Software\\Classes\\Applications\\Vlip.exe\\shell", "", "open");
  // The parent of the per-user row, which was there before Vlip (here made by its first write).
  expected.PutKey("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer");
  EXPECT_EQ(registry.keys(), expected.keys());
}

// Machine-wide values that an administrator's start wrote stay for a standard user, who is told.
TEST_F(ShellRegistrationTest, UnregisterSaysWhenMachineWideValuesStay) {
  Register("C:\\Tools\\");
  registry.machineWritable = false;
  EXPECT_FALSE(UnregisterShellVerbs(registry));
  EXPECT_EQ(registry.At("HKCU\\Software\\Classes\\.vlp"), std::nullopt);
  EXPECT_EQ(registry.At("HKLM\\Software\\Classes\\.vlp"), "Vlip");
  registry.machineWritable = true;
  EXPECT_TRUE(UnregisterShellVerbs(registry));
  EXPECT_EQ(registry.At("HKLM\\Software\\Classes\\.vlp"), std::nullopt);
}

struct SwitchCase {
  const char* argument;
  RegistrationSwitch expected;
};

std::ostream& operator<<(std::ostream& out, const SwitchCase& c) {
  return out << "[" << c.argument << "]";
}

class RegistrationSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(RegistrationSwitchTest, OnlyTheWholeSwitchInAnyCase) {
  EXPECT_EQ(RegistrationSwitchOf(GetParam().argument), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RegistrationSwitchTest,
    ::testing::Values(SwitchCase{"/register", RegistrationSwitch::Register},
                      SwitchCase{"/UNREGISTER", RegistrationSwitch::Unregister},
                      SwitchCase{"/Unregister", RegistrationSwitch::Unregister},
                      SwitchCase{"/unregister2", RegistrationSwitch::None},
                      SwitchCase{"/unreg", RegistrationSwitch::None},
                      SwitchCase{"C:\\in\\unregister.vlp", RegistrationSwitch::None},
                      SwitchCase{"", RegistrationSwitch::None}));

}  // namespace
