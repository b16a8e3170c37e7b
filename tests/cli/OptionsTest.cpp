// The command line of `vlip`: what each form means, and the usage errors with their messages.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "cli/CommandTable.h"
#include "cli/Options.h"
#include "cli/Usage.h"
#include "engine/SegmentHeader.h"
#include "engine/SetLimits.h"
#include "engine/Sizing.h"
#include "tests/cli/Words.h"

namespace {

// One refused command line. Words splits arguments into single arguments, and message must equal
// the whole error text, not a part of it. GoogleTest takes name into the test's own name, so it
// holds only letters, digits or underscores and occurs once in the list.
struct UsageError {
  const char* name;
  const char* arguments;
  const char* message;
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the bytes of the struct's three pointers.
std::ostream& operator<<(std::ostream& out, const UsageError& c) {
  return out << c.arguments;
}

class UsageErrorTest : public ::testing::TestWithParam<UsageError> {};

// A refusal is two things at once: ParseOptions returns false and leaves the reason in error.
// Nothing is asserted about options after a refusal.
TEST_P(UsageErrorTest, IsRefusedWithItsMessage) {
  CliOptions options;
  std::string error;
  EXPECT_FALSE(ParseOptions(Words(GetParam().arguments), &options, &error));
  EXPECT_EQ(error, GetParam().message);
}

// The limits are tried just outside their ranges: 0 and 3906251 for --size, 10000 for --count. The
// form --count=-2 hands over a value that begins with a dash. An option that exists for another
// command, such as --size on a join, gets the same "has no option" answer as one that exists
// nowhere, such as --fast. A message that lists the commands or presets has to be changed here
// when one is added or renamed.
INSTANTIATE_TEST_SUITE_P(
    Options, UsageErrorTest,
    ::testing::Values(
        UsageError{"NoCommand", "", "no command given (split, join, verify, info or repair)"},
        UsageError{"UnknownCommand", "cut a",
                   "unknown command \"cut\" (split, join, verify, info or repair)"},
        UsageError{"NoSource", "split --out o", "split needs a SOURCE file"},
        UsageError{"NoSegment", "info", "info needs a SEGMENT file"},
        UsageError{"NoOut", "split a", "split needs --out FOLDER"},
        UsageError{"OutWithoutValue", "join a.vlp --out", "--out needs a value"},
        UsageError{"TwoFiles", "split a b --out o", "unexpected argument \"b\""},
        UsageError{"UnknownOption", "split a --out o --fast", "split has no option --fast"},
        UsageError{"UnknownShortOption", "join -v a --out o",
                   "unknown option \"-v\" (a file of this name goes after --)"},
        UsageError{"HelpOnNoCommand", "help cut",
                   "no help on \"cut\" (split, join, verify, info or repair)"},
        UsageError{"JoinTakesNoSize", "join a --out o --size 5", "join has no option --size"},
        UsageError{"JoinDecryptsNotEncrypts", "join a --out o --encrypt",
                   "join has no option --encrypt"},
        UsageError{"InfoTakesNoOut", "info a --out o", "info has no option --out"},
        UsageError{"VerifyTakesNoOut", "verify a --out o", "verify has no option --out"},
        UsageError{"NoSegmentToVerify", "verify", "verify needs a SEGMENT file"},
        UsageError{"SplitHasNothingToVerify", "split a --out o --no-verify",
                   "split has no option --no-verify"},
        UsageError{"Twice", "split a --out o --out p", "--out is given twice"},
        UsageError{"VerboseAndQuiet", "join a --out o --verbose --quiet",
                   "--verbose and --quiet exclude each other"},
        UsageError{"FlagWithValue", "split a --out o --bat=1", "--bat takes no value"},
        UsageError{"SizeZero", "split a --out o --size 0",
                   "--size takes a whole number of KB from 1 to 3906250, not \"0\""},
        UsageError{"SizeTooLarge", "split a --out o --size 3906251",
                   "--size takes a whole number of KB from 1 to 3906250, not \"3906251\""},
        UsageError{"SizeNotANumber", "split a --out o --size 9k",
                   "--size takes a whole number of KB from 1 to 3906250, not \"9k\""},
        UsageError{"CountTooLarge", "split a --out o --count 10000",
                   "--count takes a whole number from 1 to 9999, not \"10000\""},
        UsageError{"CountNegative", "split a --out o --count=-2",
                   "--count takes a whole number from 1 to 9999, not \"-2\""},
        UsageError{"UnknownPreset", "split a --out o --preset Tape",
                   "unknown preset \"Tape\" (presets: EMail, Floppy, Sup Flop, Zip 100, Zip 250, "
                   "Zip 750, CD 74, CD 80, DVD)"},
        UsageError{"TwoLayouts", "split a --out o --size 5 --count 3",
                   "--size, --count and --preset exclude each other"},
        UsageError{"KeyFileWithoutEncrypt", "split a --out o --key-file k",
                   "--key-file needs --encrypt or --encrypt-1.3"},
        UsageError{"KeyFileWithoutDecrypt", "join a --out o --key-file k",
                   "--key-file needs --decrypt"},
        UsageError{"BatIsNeverEnciphered", "split a --out o --bat --encrypt",
                   "--bat writes raw pieces, which are never enciphered; drop --encrypt or --bat"},
        UsageError{"BatIsNeverEncipheredWith13", "split a --out o --bat --encrypt-1.3",
                   "--bat writes raw pieces, which are never enciphered; drop --encrypt-1.3 or "
                   "--bat"},
        UsageError{"TwoCiphers", "split a --out o --encrypt --encrypt-1.3",
                   "--encrypt and --encrypt-1.3 exclude each other"},
        UsageError{"Cipher13OnAJoin", "join a --out o --encrypt-1.3",
                   "join has no option --encrypt-1.3"},
        UsageError{
            "BatHasNoDescription", "split a --out o --bat --description hi",
            "--bat writes raw pieces, which carry no description; drop --description or --bat"}),
    [](const ::testing::TestParamInfo<UsageError>& info) { return std::string(info.param.name); });

// The header holds 299 bytes of description, and the refusal counts them as bytes: a text of
// 150 two-byte characters is 300 bytes.
TEST(OptionsTest, DescriptionOfMoreThan299BytesIsRefused) {
  CliOptions options;
  std::string error;
  // The arguments are given as a list here and not through Words, since the description is built
  // at run time. The longest text accepted comes first, then one byte more.
  EXPECT_TRUE(ParseOptions({"split", "a", "--out", "o", "--description", std::string(299, 'd')},
                           &options, &error));
  // The accepted text is kept whole, with no byte cut off at the limit.
  EXPECT_EQ(options.description.size(), 299u);
  EXPECT_FALSE(ParseOptions({"split", "a", "--out", "o", "--description", std::string(300, 'd')},
                            &options, &error));
  // A text of plain ASCII gets the short message, because its characters and bytes are the same
  // number.
  EXPECT_EQ(error, "--description holds 300 bytes; at most 299 fit in a set's header");
  std::string accented;
  for (int i = 0; i < 150; ++i) accented += "\xC3\xA9";  // é
  EXPECT_FALSE(
      ParseOptions({"split", "a", "--out", "o", "--description", accented}, &options, &error));
  // The same count of 300 bytes now carries the hint about characters beyond ASCII: the user typed
  // only 150 characters and would not otherwise see why 299 is exceeded.
  EXPECT_EQ(error,
            "--description holds 300 bytes; at most 299 fit in a set's header (a character "
            "beyond ASCII takes 2 to 4 bytes)");
}

// A spelling the user may type and the preset it must select. The index is the position in
// kSizePresets, so a preset inserted before others shifts the numbers of those after it.
struct PresetCase {
  const char* name;
  const char* typed;
  uint32_t index;
};

std::ostream& operator<<(std::ostream& out, const PresetCase& c) {
  return out << c.typed;
}

class PresetNameTest : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PresetNameTest, NamesThePreset) {
  CliOptions options;
  std::string error;
  // The typed name is its own list element, so the blank in "Sup Flop" stays inside one argument.
  ASSERT_TRUE(
      ParseOptions({"split", "a", "--out", "o", "--preset", GetParam().typed}, &options, &error))
      << error;
  // The kind is checked along with the value because value alone is ambiguous: it is an index for
  // a preset but a number of KB for --size.
  EXPECT_EQ(options.layout.kind, LayoutEntry::Preset);
  EXPECT_EQ(options.layout.value, GetParam().index);
}

// Case does not matter, and a blank, dash or underscore between the parts may be swapped for
// another or left out: "Sup Flop" and "sup-flop" both give 2, "ZIP_100" gives 3 and "zip250" gives
// 4. The indexes run from 0 to 8 in the order in which the unknown-preset message lists the names.
INSTANTIATE_TEST_SUITE_P(
    Options, PresetNameTest,
    ::testing::Values(PresetCase{"MainLabel", "EMail", 0}, PresetCase{"LowerCase", "floppy", 1},
                      PresetCase{"WithBlank", "Sup Flop", 2}, PresetCase{"WithDash", "sup-flop", 2},
                      PresetCase{"WithUnderscore", "ZIP_100", 3}, PresetCase{"Joined", "zip250", 4},
                      PresetCase{"Zip750", "Zip 750", 5}, PresetCase{"Cd74", "cd-74", 6},
                      PresetCase{"Cd80", "CD80", 7}, PresetCase{"Dvd", "dvd", 8}),
    [](const ::testing::TestParamInfo<PresetCase>& info) { return std::string(info.param.name); });

TEST(OptionsTest, ReadsEveryOptionOfASplit) {
  CliOptions options;
  std::string error;
  // Words cuts at blanks and turns "~" into a blank within a word, so out~dir arrives as the
  // single argument "out dir". Both ways of giving a value are used: --size=1400 in one argument,
  // the others in the argument that follows.
  ASSERT_TRUE(ParseOptions(Words("split --size=1400 --out out~dir --encrypt --key-file k "
                                 "--description two~words -- --source"),
                           &options, &error))
      << error;
  EXPECT_EQ(options.command, Command::Split);
  EXPECT_EQ(options.file, "--source");  // after "--" a name may begin with dashes
  EXPECT_EQ(options.outFolder, "out dir");
  EXPECT_EQ(options.layout.kind, LayoutEntry::Size);
  // The size stays in KB as typed; it is not turned into bytes at this stage.
  EXPECT_EQ(options.layout.value, 1400u);
  EXPECT_TRUE(options.cipher);
  EXPECT_FALSE(options.cipher13);  // --encrypt seals the set
  EXPECT_EQ(options.keyFile, "k");
  EXPECT_TRUE(options.useDescription);
  EXPECT_EQ(options.description, "two words");
  EXPECT_FALSE(options.bat);
  // The second parse gives --out again with the same options object and is not refused as "given
  // twice": repeats are counted within one call only.
  ASSERT_TRUE(ParseOptions(Words("split a --out o --encrypt-1.3"), &options, &error)) << error;
  EXPECT_TRUE(options.cipher);
  // cipher is set for both kinds of encryption, and cipher13 tells them apart. It was false after
  // the first parse, so this call has set it.
  EXPECT_TRUE(options.cipher13);
}

TEST(OptionsTest, SplitDefaultsToTheEMailPreset) {
  CliOptions options;
  std::string error;
  ASSERT_TRUE(ParseOptions(Words("split a --out o --bat"), &options, &error)) << error;
  EXPECT_EQ(options.layout.kind, LayoutEntry::Preset);
  // Index 0 is EMail, as in the preset cases above. A split without --size, --count or --preset is
  // thus valid, with --bat too.
  EXPECT_EQ(options.layout.value, 0u);
  EXPECT_TRUE(options.bat);
  EXPECT_FALSE(options.cipher);
  EXPECT_FALSE(options.useDescription);
}

TEST(OptionsTest, JoinAndVerify) {
  CliOptions options;
  std::string error;
  // The option stands before the file name here; the file is found wherever it comes among the
  // options.
  ASSERT_TRUE(ParseOptions(Words("join --decrypt a0001.vlp --out o"), &options, &error)) << error;
  EXPECT_EQ(options.command, Command::Join);
  EXPECT_EQ(options.file, "a0001.vlp");
  // --decrypt on a join sets the same field as --encrypt on a split.
  EXPECT_TRUE(options.cipher);
  // A join verifies unless told otherwise; --no-verify, in the next call, is what clears the
  // field.
  EXPECT_TRUE(options.verify);
  ASSERT_TRUE(ParseOptions(Words("join a0001.vlp --out o --no-verify"), &options, &error));
  EXPECT_FALSE(options.verify);
  // Unlike split and join, verify is complete without --out, and refuses it when given.
  ASSERT_TRUE(ParseOptions(Words("verify a0003.vlp"), &options, &error)) << error;
  EXPECT_EQ(options.command, Command::Verify);
  EXPECT_EQ(options.file, "a0003.vlp");
}

// The help forms, with the command whose usage they ask for; after "--" a "-h" is a file.
TEST(OptionsTest, HelpAndVersion) {
  // A request for help wins over errors that would otherwise refuse the line: "split -h" lacks its
  // source and --out, and --bogus is no option of join. Where no single command's help is asked
  // for, topic is Help, also for --version and for an ordinary join.
  struct {
    const char* arguments;
    Command command, topic;
  } cases[] = {
      {"--help", Command::Help, Command::Help},
      {"help", Command::Help, Command::Help},
      {"help info", Command::Help, Command::Info},
      {"split -h", Command::Help, Command::Split},
      {"join a --bogus --help", Command::Help, Command::Join},
      {"--version", Command::Version, Command::Help},
      {"join --out o -- -h", Command::Join, Command::Help},
  };
  for (const auto& c : cases) {
    // Each case starts with fresh options, so a topic left by the row before cannot make the next
    // one pass.
    CliOptions options;
    std::string error;
    ASSERT_TRUE(ParseOptions(Words(c.arguments), &options, &error)) << c.arguments << error;
    EXPECT_EQ(options.command, c.command) << c.arguments;
    EXPECT_EQ(options.helpTopic, c.topic) << c.arguments;
  }
}

// The help writes the limits that the tool enforces as numbers of its own: they must stay the
// engine's.
TEST(OptionsTest, HelpStatesTheLimitsTheToolEnforces) {
  const struct {
    const char* option;
    std::string limit;
  } cases[] = {
      {"size", std::to_string(kMaxSegmentCount)},
      {"count", std::to_string(kMaxSegmentSize)},
      {"description", std::to_string(kMaxHeaderText)},
  };
  for (const auto& c : cases) {
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& option : kOptions) {
      if (std::strcmp(option.name, c.option) == 0) spec = &option;
    }
    // This has to be an ASSERT: spec stays null when no option has the name, and the next check
    // dereferences it.
    ASSERT_NE(spec, nullptr) << c.option;
    EXPECT_NE(TableText(spec->summary).find(c.limit), std::string::npos)
        << "--" << c.option << ": " << spec->summary;
  }
  // Every constant that a table text names is one that the help knows.
  EXPECT_EQ(UsageText(Command::Help).find('{'), std::string::npos) << UsageText(Command::Help);
}

// Each preset's size in the help is that of the segments the split makes with it of a source
// larger than the preset: the DVD's 4,928,000 KB give segments of the largest size.
TEST(OptionsTest, HelpGivesEachPresetTheSizeOfItsSegments) {
  const std::string help = UsageText(Command::Split);
  for (uint32_t i = 0; i < kPresetCount; ++i) {
    // The widening to 64 bits comes before the multiplications. Even at 1,000 bytes to the KB, the
    // DVD preset doubled is 4,928,000 * 1,000 * 2 = 9,856,000,000, beyond the 4,294,967,295 that
    // 32 bits can hold.
    const SourceSize twice = uint64_t{kSizePresets[i].kilobytes} * kKilobyte * 2;
    const SegmentLayout layout =
        LayoutOfEntry(twice, LayoutEntry{LayoutEntry::Preset, i}, SegmentLayout());
    std::string line = std::string("  ") + kSizePresets[i].mainLabel;
    // This rebuilds the help's column: two blanks, the label, then blanks up to 11 characters.
    // "EMail" is filled up with four, "Sup Flop" with one. A label of more than nine characters
    // would be cut here and one of exactly nine would touch the number, so a longer label needs a
    // wider column here and in the help.
    line.resize(11, ' ');
    // The number comes from the layout and not from the preset table, since the two differ where a
    // preset is larger than a segment may be.
    line += std::to_string(layout.segmentSize / kKilobyte) + " KB";
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
}

}  // namespace
