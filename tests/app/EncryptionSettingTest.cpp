/*
 * Checks how the encryption string and the cipher choice come out of the ini file beside the
 * program. FindIniValue is tested on the lookup of a section and a name, EncryptionStringOfIni on
 * the limits a value must keep, and LoadEncryptionSetting on files in a temporary folder, where an
 * absent or unusable value must give the shipped one. The first two work on text in memory and
 * leave their output alone when they return false.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/EncryptionSetting.h"
#include "tests/support/TempFolder.h"

namespace {

struct IniCase {
  const char* name;
  std::string text;
  bool found;
  std::string value;
};

std::ostream& operator<<(std::ostream& out, const IniCase& c) {
  return out << c.name;
}

class IniValueTest : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniValueTest, FindsTheDefaultEncryptionString) {
  const IniCase& c = GetParam();
  // A marker that no row expects as a value, so a failed lookup that wrote to its output would
  // show.
  std::string value = "untouched";
  EXPECT_EQ(FindIniValue(c.text, "Vlip", "DefaultEncryptionString", &value), c.found);
  EXPECT_EQ(value, c.found ? c.value : "untouched");
}

// Blanks around names and values are dropped unless quotes hold them, names ignore case, and the
// first of two equal names wins. An empty value counts as not found, even in quotes. A section
// line without its closing bracket still ends the section before it, so the entry after "[Other"
// does not belong to Vlip.
INSTANTIATE_TEST_SUITE_P(
    Texts, IniValueTest,
    ::testing::Values(
        IniCase{"Plain", "[Vlip]\nDefaultEncryptionString=Secret", true, "Secret"},
        IniCase{"WindowsLineEnds", "[Vlip]\r\nDefaultEncryptionString=Secret\r\n", true, "Secret"},
        IniCase{"BlanksAroundDropped", "  [ Vlip ]  \n\t DefaultEncryptionString = a b \t\n", true,
                "a b"},
        IniCase{"QuotesKeepBlanks", "[Vlip]\nDefaultEncryptionString=\" a b \"", true, " a b "},
        IniCase{"NamesIgnoreCase", "[vlip]\ndefaultencryptionstring=x", true, "x"},
        IniCase{"EqualsInsideValue", "[Vlip]\nDefaultEncryptionString=a=b", true, "a=b"},
        IniCase{"FirstLineCounts",
                "[Vlip]\nDefaultEncryptionString=one\nDefaultEncryptionString=two", true, "one"},
        IniCase{"EditorMarkAtStart", "\xEF\xBB\xBF[Vlip]\nDefaultEncryptionString=x", true, "x"},
        IniCase{"LaterSectionOfSameName", "[Other]\nA=1\n[Vlip]\nDefaultEncryptionString=x", true,
                "x"},
        IniCase{"OtherSection", "[Other]\nDefaultEncryptionString=x", false, ""},
        IniCase{"BeforeAnySection", "DefaultEncryptionString=x\n[Vlip]", false, ""},
        IniCase{"SectionEnded", "[Vlip]\n[Other]\nDefaultEncryptionString=x", false, ""},
        IniCase{"BrokenSectionLineEndsSection", "[Vlip]\n[Other\nDefaultEncryptionString=x", false,
                ""},
        IniCase{"Commented", "[Vlip]\n;DefaultEncryptionString=x\n# DefaultEncryptionString=y",
                false, ""},
        IniCase{"EmptyValue", "[Vlip]\nDefaultEncryptionString=  ", false, ""},
        IniCase{"EmptyQuotedValue", "[Vlip]\nDefaultEncryptionString=\"\"", false, ""},
        IniCase{"LongerName", "[Vlip]\nDefaultEncryptionStringX=x", false, ""},
        IniCase{"NoEquals", "[Vlip]\nDefaultEncryptionString", false, ""},
        IniCase{"EmptyText", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncryptionStringOfIniTest, RefusesValuesThatCannotBeAnEncryptionString) {
  std::string value;
  // The longest string taken: 299 characters pass, and the same with one more is refused.
  const std::string longest(299, 'k');
  EXPECT_TRUE(EncryptionStringOfIni("[Vlip]\nDefaultEncryptionString=" + longest, &value));
  EXPECT_EQ(value, longest);
  EXPECT_FALSE(EncryptionStringOfIni("[Vlip]\nDefaultEncryptionString=" + longest + "k", &value));
  // The length is given because the literal would otherwise end at its NUL: 7 characters of
  // section line, 24 up to the equals sign and 3 of value make 34.
  EXPECT_FALSE(
      EncryptionStringOfIni(std::string("[Vlip]\nDefaultEncryptionString=a\0b", 34), &value));
  EXPECT_FALSE(EncryptionStringOfIni("[Vlip]\nDefaultEncryptionString=a\x01", &value));
  // Still the value of the one accepted call: the three refusals did not touch it.
  EXPECT_EQ(value, longest);
}

TEST(EncryptionStringOfIniTest, ShippedValue) {
  EXPECT_EQ(ShippedEncryptionString(), "MarbleFoxTavern");
}

class LoadEncryptionSettingTest : public TempFolderTest {
 protected:
  void WriteIni(const std::string& text) {
    WriteBytes(kEncryptionIniFileName, std::vector<uint8_t>(text.begin(), text.end()));
  }
  // This and Cipher13 load the file anew at each call, so a test can rewrite the ini between two
  // calls. The folder is passed with its trailing backslash.
  std::string Loaded() { return LoadEncryptionSetting(ProgramPath() + "\\").defaultString; }
  bool Cipher13() { return LoadEncryptionSetting(ProgramPath() + "\\").cipher13; }
};

TEST_F(LoadEncryptionSettingTest, WithoutIniTheShippedValue) {
  EXPECT_EQ(Loaded(), "MarbleFoxTavern");
}

TEST_F(LoadEncryptionSettingTest, IniBesideTheProgramOverrides) {
  WriteIni("; local\r\n[Vlip]\r\nDefaultEncryptionString=HarbourOwl\r\n");
  EXPECT_EQ(Loaded(), "HarbourOwl");
}

TEST_F(LoadEncryptionSettingTest, IniWithoutUsableValueKeepsTheShippedValue) {
  // No text at all, an empty value, the wrong section, and 400 characters where 299 is the limit.
  for (const std::string& text :
       {std::string(""), std::string("[Vlip]\nDefaultEncryptionString=\n"),
        std::string("[Other]\nDefaultEncryptionString=x\n"),
        "[Vlip]\nDefaultEncryptionString=" + std::string(400, 'x') + "\n"}) {
    // Cut to 40 characters, so that the 400-character row does not flood the failure message.
    SCOPED_TRACE(text.substr(0, 40));
    WriteIni(text);
    EXPECT_EQ(Loaded(), "MarbleFoxTavern");
  }
}

// New sets are sealed unless Vlip.ini asks for the 1.3 cipher in so many words; the shipped file
// names AES-256-GCM.
TEST_F(LoadEncryptionSettingTest, TheCipherIsThe13OneOnlyWhenAskedFor) {
  // No ini has been written yet, so this is the answer for a missing file.
  EXPECT_FALSE(Cipher13());
  const struct {
    const char* text;
    bool cipher13;
  } cases[] = {
      {"[Vlip]\nCipher=1.3\n", true},
      {"[vlip]\ncipher = 1.3\n", true},
      {"[Vlip]\nCipher=AES-256-GCM\n", false},
      {"[Vlip]\nCipher=1.2\n", false},
      {"[Vlip]\nCipher=\n", false},
      {"[Other]\nCipher=1.3\n", false},
      {"[Vlip]\nDefaultEncryptionString=HarbourOwl\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteIni(c.text);
    EXPECT_EQ(Cipher13(), c.cipher13);
  }
  // The two settings are independent: a file that gives only the cipher does not disturb the
  // string.
  WriteIni("[Vlip]\nCipher=1.3\n");
  EXPECT_EQ(Loaded(), "MarbleFoxTavern");  // the string it does not give is the shipped one
}

TEST_F(LoadEncryptionSettingTest, OversizedIniIsIgnored) {
  // The entry itself is one that IniBesideTheProgramOverrides accepts; only the 71680 line ends
  // after it make the file too large, and then the whole file is passed over.
  WriteIni("[Vlip]\nDefaultEncryptionString=HarbourOwl\n" + std::string(70 * 1024, '\n'));
  EXPECT_EQ(Loaded(), "MarbleFoxTavern");
}

}  // namespace
