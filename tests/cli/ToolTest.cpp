// The built `vlip` binary, run as a user runs it: split and join round trips with every way of
// choosing the layout, sets that are byte for byte those the main window's sizing would make,
// `info`, and the failures with their one-line messages and exit statuses.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "app/EncryptionSetting.h"
#include "cli/Vlip.h"
#include "engine/Cipher13.h"
#include "engine/PerformJob.h"
#include "engine/SegmentHeader.h"
#include "engine/Sizing.h"
#include "engine/Text.h"
#include "platform/Faults.h"
#include "resources/resource.h"
#include "tests/cli/ToolRun.h"
#include "tests/cli/Words.h"
#include "tests/support/FakeJobHost.h"
#include "tests/support/FirstSegment.h"
#include "tests/support/LargeSource.h"
#include "tests/support/MemoryView.h"
#include "tests/support/SealedSets.h"
#include "tests/support/SetNames.h"
#include "tests/support/TempFolder.h"
#include "ui/JobState.h"
#include "ui/RunJob.h"
#include "ui/SizingFields.h"

namespace {

constexpr time_t kLastWrite = 981173106;  // 2001-02-03 04:05:06 UTC
// What a split with an empty encryption string says: anyone can undo such a set.
constexpr const char* kDefaultStringNote =
    "vlip: warning: the encryption string is empty, so the built-in default string is used; "
    "anyone can read it in the program, so the set is only kept from casual eyes\n";

std::vector<std::string> Plus(std::vector<std::string> words, const std::string& more) {
  for (const std::string& word : Words(more)) words.push_back(word);
  return words;
}

class ToolTest : public TempFolderTest {
 public:
  // A source of `size` pattern bytes, with a fixed last-write time and a last access ahead of
  // every other stamp, so that reading it changes none of the stamps that a header records.
  std::vector<uint8_t> MakeSource(const std::string& name, size_t size, uint32_t seed = 7) {
    std::vector<uint8_t> bytes = PatternBytes(size, seed);
    WriteBytes(name, bytes);
    struct timespec times[2] = {{std::time(nullptr) + 3600, 0}, {kLastWrite, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, 0), 0);
    return bytes;
  }
  void WriteText(const std::string& name, const std::string& text) {
    WriteBytes(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
  // A file of `size` bytes that takes no room (a hole).
  void MakeSparse(const std::string& name, uint64_t size) {
    WriteText(name, "");
    ASSERT_EQ(truncate(Path(name).c_str(), static_cast<off_t>(size)), 0);
  }
  void MakeFolder(const std::string& name) { std::filesystem::create_directory(Path(name)); }
  bool Exists(const std::string& name) { return std::filesystem::exists(Path(name)); }
  ToolRun Run(const std::vector<std::string>& arguments, const std::string& input = "") {
    return RunTool(folder(), arguments, input.empty() ? input : Path(input));
  }
  // Runs vlip and expects success with nothing on standard error but `err`.
  void RunOk(const std::vector<std::string>& arguments, const std::string& err = "") {
    ToolRun run = Run(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, err);
  }
  // A set of three segments in "set", made from data.bin.
  void MakeSet() {
    MakeSource("data.bin", 250000);
    RunOk({"split", "data.bin", "--out", "set", "--size", "100"});
  }
  void RemoveFile(const std::string& name) { std::filesystem::remove(Path(name)); }
  // Flips a bit of byte `at` of the file `name`, as damage on a medium would.
  void Damage(const std::string& name, size_t at) {
    std::vector<uint8_t> bytes = ReadBytes(name);
    ASSERT_LT(at, bytes.size());
    bytes[at] ^= 1;
    WriteBytes(name, bytes);
  }
  // Puts a FIFO in place of the file `name`.
  void MakeFifo(const std::string& name) {
    RemoveFile(name);
    ASSERT_EQ(mkfifo(Path(name).c_str(), 0644), 0);
  }
  // A first segment whose header names the restored file `sourceName`.
  void MakeFirstSegment(const std::string& name, const std::string& sourceName) {
    WriteBytes(name, FirstSegmentBytes(sourceName, 1));
  }
  // Joins the set in "set" from its segment `segment` into a new folder "restored", and expects
  // there `source` alone under `sourceName` with the source's last-write time, and the set as
  // it was.
  void ExpectJoinRestores(const std::string& segment, const std::string& sourceName,
                          const std::vector<uint8_t>& source, const std::string& joinOptions = "",
                          const std::string& joinErr = "") {
    const std::vector<std::string> set = ListFiles("set");
    MakeFolder("restored");
    RunOk(Plus({"join", "set/" + segment, "--out", "restored"}, joinOptions), joinErr);
    EXPECT_EQ(ListFiles("restored"), std::vector<std::string>{sourceName});
    EXPECT_TRUE(ReadBytes("restored/" + sourceName) == source);
    EXPECT_EQ(ListFiles("set"), set);
    struct stat restored;
    ASSERT_EQ(stat(Path("restored/" + sourceName).c_str(), &restored), 0);
    EXPECT_EQ(restored.st_mtime, kLastWrite);
  }
  // Holds `name` open (and so locked) while the tool runs, as another job would.
  // Holds the file `name` open as a job that writes it does, or one that reads it.
  void Hold(const std::string& name, platform::Access access = platform::Access::ReadWrite) {
    held_ = platform::File::Open(ProgramPath(name), {access, platform::Disposition::OpenExisting});
    ASSERT_TRUE(held_.IsOpen());
  }

 private:
  platform::File held_;
};

// Round trips through the binary: split, then join from a later segment, and compare.
struct RoundTrip {
  const char* name;
  size_t sourceSize;
  const char* splitOptions;
  int segments;
  const char* joinOptions;
  const char* joinErr;        // the description, when the set has one
  const char* splitErr = "";  // the note on an empty encryption string
};

std::ostream& operator<<(std::ostream& out, const RoundTrip& c) {
  return out << c.sourceSize << " bytes, split " << c.splitOptions;
}

class RoundTripTest : public ToolTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RoundTripTest, RestoresTheSourceFromItsSet) {
  const RoundTrip& c = GetParam();
  std::vector<uint8_t> source = MakeSource("data.bin", c.sourceSize);
  WriteText("key", "s3cret\n");
  WriteText("empty-key", "");
  RunOk(Plus({"split", "data.bin", "--out", "set"}, c.splitOptions), c.splitErr);
  ASSERT_EQ(ListFiles("set"), SetNames("data", c.segments));
  ExpectJoinRestores(SegmentNames("data", c.segments).back(), "data.bin", source, c.joinOptions,
                     c.joinErr);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, RoundTripTest,
    ::testing::Values(
        // EMail: 921,600-byte segments.
        RoundTrip{"DefaultPreset", 2000000, "", 3, "", ""},
        RoundTrip{"Size", 250000, "--size 100", 3, "", ""},
        // Three of 333,333 bytes and a last one of 2.
        RoundTrip{"Count", 1000001, "--count 4", 4, "", ""},
        RoundTrip{"NamedPreset", 3000000, "--preset floppy", 3, "", ""},
        RoundTrip{"PresetLargerThanSource", 50000, "--preset DVD", 1, "", ""},
        RoundTrip{"Enciphered", 200000, "--size 64 --encrypt --key-file key", 4,
                  "--decrypt --key-file=key", ""},
        RoundTrip{"EncipheredPreset", 2000000, "--preset email --encrypt --key-file key", 3,
                  "--decrypt --key-file key", ""},
        RoundTrip{"Enciphered13", 200000, "--size 64 --encrypt-1.3 --key-file key", 4,
                  "--decrypt --key-file=key", ""},
        RoundTrip{"Enciphered13WithTheDefaultString", 100000,
                  "--size 64 --encrypt-1.3 --key-file empty-key", 2,
                  "--decrypt --key-file empty-key", "", kDefaultStringNote},
        RoundTrip{"Description", 1000, "--description two~words", 1, "",
                  "Description: two words\n"}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST_F(ToolTest, Cipher13SetNeedsItsKey) {
  std::vector<uint8_t> source = MakeSource("data.bin", 5000);
  WriteText("key", "s3cret\r\nsecond line is not part of it\n");
  WriteText("other", "s3cres\n");
  RunOk({"split", "data.bin", "--out", "set", "--encrypt-1.3", "--key-file", "key"});
  std::vector<uint8_t> segment = ReadBytes("set/data0001.vlp");
  ASSERT_EQ(segment.size(), 639u + 5000u);
  std::vector<uint8_t> payload(segment.begin() + 639, segment.end());
  EXPECT_NE(payload, source);
  EXPECT_EQ(payload.back(), source.back());  // the last payload byte stays plain

  // The key is the first line, without its "\r\n". A wrong key or no key gives other bytes,
  // which the checksum file shows: the join stops and keeps nothing.
  struct WrongJoin {
    const char* folder;
    const char* options;
    const char* err;
  };
  const WrongJoin wrongJoins[] = {
      {"plain", "",
       "vlip: restored file does not match: data.bin: the set may be enciphered, or its checksum "
       "file is wrong\n"},
      {"wrong", "--decrypt --key-file other", "vlip: the encryption string is wrong: data.bin\n"},
  };
  for (const WrongJoin& wrong : wrongJoins) {
    MakeFolder(wrong.folder);
    ToolRun run = Run(Plus({"join", "set/data0001.vlp", "--out", wrong.folder}, wrong.options));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, wrong.err);
    EXPECT_TRUE(ListFiles(wrong.folder).empty()) << wrong.folder;
  }
  // Without the check, the bytes come out as they are.
  MakeFolder("unchecked");
  RunOk({"join", "set/data0001.vlp", "--out", "unchecked", "--no-verify"});
  EXPECT_EQ(ReadBytes("unchecked/data.bin"), payload);
  MakeFolder("right");
  RunOk({"join", "set/data0001.vlp", "--out", "right", "--decrypt", "--key-file", "key"});
  EXPECT_EQ(ReadBytes("right/data.bin"), source);
}

// Deciphering a set that was never enciphered spoils it; the checksum file's digest of the
// source, found in the payloads as stored, tells it from a wrong string.
TEST_F(ToolTest, DecryptOfAPlainSetSaysItIsNotEnciphered) {
  MakeSet();
  WriteText("key", "s3cret\n");
  MakeFolder("restored");
  ToolRun run = Run(Words("join set/data0002.vlp --out restored --decrypt --key-file key"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vlip: the set is not enciphered: data.bin: join it without deciphering\n");
  EXPECT_TRUE(ListFiles("restored").empty());
}

TEST_F(ToolTest, KeyIsReadFromStandardInputWithoutATerminal) {
  std::vector<uint8_t> source = MakeSource("data.bin", 3000);
  WriteText("key", "typed key\n");
  ToolRun split = Run({"split", "data.bin", "--out", "set", "--encrypt"}, "key");
  EXPECT_EQ(split.status, 0) << split.err;
  EXPECT_EQ(split.err, "");  // no terminal: no prompt
  MakeFolder("restored");
  RunOk({"join", "set/data0001.vlp", "--out", "restored", "--decrypt", "--key-file", "key"});
  EXPECT_EQ(ReadBytes("restored/data.bin"), source);
}

// A sealed set: made by --encrypt, shown by info without the string, its checksum file checked
// by verify, joined back only with its string.
TEST_F(ToolTest, SealedSetIsShownAndVerifiedWithoutItsStringAndJoinsWithIt) {
  std::vector<uint8_t> source = MakeSource("data.bin", 300000);
  WriteText("key", "correct horse\n");
  RunOk(Words("split data.bin --out set --size 100 --encrypt --key-file key"));
  ToolRun info = Run(Words("info set/data0002.vlp"));
  EXPECT_NE(info.out.find("Encryption:     enciphered, AES-256-GCM, Argon2id 256 MiB/3/4\n"),
            std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("File size:      300000 bytes"), std::string::npos) << info.out;
  ToolRun verify = Run(Words("verify set/data0003.vlp"));
  EXPECT_EQ(verify.status, 0) << verify.err;
  EXPECT_NE(verify.out.find("The encryption string cannot be checked without joining"),
            std::string::npos)
      << verify.out;
  MakeFolder("not-asked");
  EXPECT_EQ(Run(Words("join set/data0001.vlp --out not-asked")).err,
            "vlip: set/data0001.vlp begins an enciphered set (enciphered, AES-256-GCM, Argon2id "
            "256 MiB/3/4): join it with --decrypt and its encryption string\n");
  EXPECT_TRUE(ListFiles("not-asked").empty());
  ExpectJoinRestores("data0003.vlp", "data.bin", source, "--decrypt --key-file key --verbose",
                     "vlip: restored restored/data.bin, every byte authenticated with the "
                     "encryption string\n");
}

// A preset's segments fit its medium with the tags and the record counted: the source that one
// plain EMail segment holds takes two sealed ones, none larger than the medium.
TEST_F(ToolTest, SealedSegmentsOfAPresetFitItsMedium) {
  MakeSource("data.bin", 921500);
  WriteText("key", "correct horse\n");
  RunOk(Words("split data.bin --out plain --preset email"));
  RunOk(Words("split data.bin --out sealed --preset email --encrypt --key-file key"));
  EXPECT_EQ(ListFiles("plain"), SetNames("data", 1));
  ASSERT_EQ(ListFiles("sealed"), SetNames("data", 2));
  const uint64_t medium = 921600;
  EXPECT_LE(std::filesystem::file_size(Path("sealed/data0001.vlp")), kHeaderLength + medium);
  EXPECT_LE(std::filesystem::file_size(Path("sealed/data0002.vlp")), kMagicLength + medium);
}

// The tamper table through the binary: each change of a sealed set stops `vlip join` with one
// line that names the segment, and nothing is left in the output folder.
class SealedTamperToolTest : public ToolTest, public ::testing::WithParamInterface<Tampering> {};

TEST_P(SealedTamperToolTest, JoinRefusesItNamingTheSegment) {
  const Tampering& tampering = GetParam();
  MakeSource("data.bin", kTamperSourceSize);
  WriteText("key", std::string(kTamperString) + "\n");
  const std::string split = "data.bin --size " + std::to_string(kTamperSegmentKilobytes) +
                            " --encrypt --key-file key --out ";
  RunOk(Words("split " + split + "set"));
  if (tampering.otherSet) RunOk(Words("split " + split + "other"));
  tampering.change(Path("set"), Path("other"));
  WriteText("given", std::string(tampering.string) + "\n");
  MakeFolder("restored");
  ToolRun run = Run(Words("join set/data0002.vlp --out restored --decrypt --key-file given"));
  std::string expected = tampering.what;
  expected[0] = static_cast<char>(std::tolower(expected[0]));
  if (tampering.segment != 0) expected += ": set/" + TamperSegmentName(tampering.segment);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vlip: " + expected + "\n");
  EXPECT_TRUE(ListFiles("restored").empty());
}

INSTANTIATE_TEST_SUITE_P(Tool, SealedTamperToolTest, ::testing::ValuesIn(Tamperings()),
                         [](const ::testing::TestParamInfo<Tampering>& info) {
                           return std::string(info.param.name);
                         });

// Names in other scripts: the segments take the first four characters (never a part of one),
// and the join restores the name exactly. A name that Windows cannot hold is split with a warning.
struct NameTrip {
  const char* name;
  const char* source;
  const char* prefix;
  const char* splitErr;
};

std::ostream& operator<<(std::ostream& out, const NameTrip& c) {
  return out << c.name;
}

class NameTripTest : public ToolTest, public ::testing::WithParamInterface<NameTrip> {};

TEST_P(NameTripTest, SegmentsAndRestoredFileCarryTheName) {
  const NameTrip& c = GetParam();
  std::vector<uint8_t> source = MakeSource(c.source, 250000);
  RunOk({"split", c.source, "--out", "set", "--size", "100"}, c.splitErr);
  ASSERT_EQ(ListFiles("set"), SetNames(c.prefix, 3));
  ExpectJoinRestores(SegmentNames(c.prefix, 3).back(), c.source, source);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, NameTripTest,
    ::testing::Values(
        NameTrip{"Latin", "\xC3\xA9t\xC3\xA9 \xC3\xA0 Z\xC3\xBCrich.txt", "\xC3\xA9t\xC3\xA9X",
                 ""},  // été à Zürich.txt
        NameTrip{"Greek", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.txt",
                 "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7", ""},  // Ελληνικά.txt
        NameTrip{"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC.txt", "\xE6\x97\xA5\xE6\x9C\xAC.t",
                 ""},  // 日本.txt
        NameTrip{"Emoji", "\xF0\x9F\x98\x80 smile.txt", "\xF0\x9F\x98\x80Xsm", ""},
        NameTrip{"NoWindowsName", "a*b?.txt", "a*b?",
                 "vlip: warning: a Windows receiver cannot restore the name 'a*b?.txt': it holds a "
                 "character that Windows does not allow in a file name\n"},
        NameTrip{"TrailingDot", "report.doc.", "repo",
                 "vlip: warning: a Windows receiver cannot restore the name report.doc.: it ends "
                 "in a dot or a space, which Windows drops\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A set from an earlier Windows version holds its name in Windows-1252 (and has no checksum
// file): it is restored, and shown, under that text in UTF-8.
TEST_F(ToolTest, Windows1252NameIsRestoredAsItsText) {
  std::vector<uint8_t> source = MakeSource("ete.txt", 1000);
  RunOk({"split", "ete.txt", "--out", "set"});
  std::vector<uint8_t> first = ReadBytes("set/ete.0001.vlp");
  ASSERT_EQ(first.size(), kHeaderLength + source.size());
  const std::string stored = "\xE9t\xE9.txt";
  std::copy(stored.begin(), stored.end(), first.begin() + 311);
  WriteBytes("set/ete.0001.vlp", first);
  ASSERT_EQ(unlink(Path("set/ete.sha256").c_str()), 0);

  ToolRun info = Run({"info", "set/ete.0001.vlp"});
  EXPECT_NE(info.out.find("File name:      \xC3\xA9t\xC3\xA9.txt\n"), std::string::npos)
      << info.out;
  MakeFolder("restored");
  RunOk({"join", "set/ete.0001.vlp", "--out", "restored"},
        "vlip: warning: the set has no checksum file set/ete.sha256: the restored file was not "
        "verified\n");
  EXPECT_EQ(ListFiles("restored"), std::vector<std::string>{"\xC3\xA9t\xC3\xA9.txt"});
  EXPECT_TRUE(ReadBytes("restored/\xC3\xA9t\xC3\xA9.txt") == source);
}

// The checksum file of a set whose prefix ends in a dot is "mib.sha256", without two dots in a
// row; a set whose checksum file an earlier version named "mib..sha256" is still verified,
// shown and checked by a join.
TEST_F(ToolTest, ChecksumFileNeverHasTwoDotsInARowAndIsFoundEitherWay) {
  std::vector<uint8_t> source = MakeSource("mib.bin", 250000);
  RunOk({"split", "mib.bin", "--out", "set", "--size", "100"});
  EXPECT_EQ(ListFiles("set"), (std::vector<std::string>{"mib.0001.vlp", "mib.0002.vlp",
                                                        "mib.0003.vlp", "mib.sha256"}));
  for (const char* name : {"mib.sha256", "mib..sha256"}) {
    SCOPED_TRACE(name);
    if (!Exists(std::string("set/") + name))
      std::filesystem::rename(Path("set/mib.sha256"), Path(std::string("set/") + name));
    ToolRun verify = Run(Words("verify set/mib.0002.vlp"));
    EXPECT_EQ(verify.status, 0) << verify.err;
    ToolRun info = Run(Words("info set/mib.0002.vlp"));
    EXPECT_NE(info.out.find(std::string("Checksum file:  set/") + name + "\n"), std::string::npos)
        << info.out;
    std::filesystem::remove_all(Path("restored"));
    ExpectJoinRestores(
        "mib.0003.vlp", "mib.bin", source, "--verbose",
        std::string("vlip: restored restored/mib.bin, verified against set/") + name + "\n");
  }
  // The checksum file is read, not only found: a damaged segment stops the join.
  std::vector<uint8_t> second = ReadBytes("set/mib.0002.vlp");
  second[100] ^= 1;
  WriteBytes("set/mib.0002.vlp", second);
  EXPECT_EQ(Run(Words("join set/mib.0001.vlp --out restored --force")).err,
            "vlip: segment mib.0002.vlp is damaged\n");
}

TEST_F(ToolTest, BatWritesRawPiecesAndTheBatchFile) {
  std::vector<uint8_t> source = MakeSource("my file.txt", 250000);
  RunOk({"split", "my file.txt", "--out", "raw", "--size", "100", "--bat"});
  std::vector<std::string> names = SegmentNames("myXf", 3);
  ASSERT_EQ(ListFiles("raw"), SetNames("myXf", 3, SetVariant::RawPieces));
  std::vector<uint8_t> joined;
  for (const std::string& name : names) {
    std::vector<uint8_t> piece = ReadBytes("raw/" + name);
    joined.insert(joined.end(), piece.begin(), piece.end());
  }
  EXPECT_TRUE(joined == source);
  std::vector<uint8_t> batch = ReadBytes("raw/UnVlip.bat");
  EXPECT_EQ(std::string(batch.begin(), batch.end()),
            "Copy /b myXf0001.vlp+myXf0002.vlp+myXf0003.vlp \"my file.txt\"");
}

TEST_F(ToolTest, InfoShowsTheHeader) {
  MakeSource("report.doc", 70000);
  RunOk({"split", "report.doc", "--out", "set", "--size", "20", "--description", "for Ann"});
  ToolRun run = Run({"info", "set/repo0003.VLP"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> lines;
  std::string line;
  for (char c : run.out) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (line.compare(0, 8, "Created:") != 0) lines.push_back(line);  // a birth time, if any
    line.clear();
  }
  std::vector<std::string> expected = {
      "First segment:  set/repo0001.vlp",
      "File name:      report.doc",
      "Segments:       4",
      "Encryption:     1.3 cipher or plain",
      "Description:    for Ann",
      "Size mod 65536: 4464",  // 70,000 - 65,536
      "File size:      70000 bytes, the sum of the segments' payloads",
      "Last access:    " + lines.at(7).substr(16),
      "Last write:     2001-02-03 04:05:06 UTC",
      "Attributes:     0x0020 archive",
      "Checksum file:  set/repo.sha256",
      "Recovery files: none beside the set",
  };
  EXPECT_EQ(lines, expected);
}

// Raw pieces have no header, and nothing of them is enciphered: info says so, where before it
// refused the piece as no set.
TEST_F(ToolTest, InfoOfRawPiecesSaysTheyArePlain) {
  MakeSource("data.bin", 3000);
  RunOk(Words("split data.bin --out raw --size 1 --bat"));
  ToolRun run = Run(Words("info raw/data0002.vlp"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "First segment:  raw/data0001.vlp\n"
            "Encryption:     plain\n"
            "Raw piece:      no header; the set is rebuilt by its UnVlip.bat\n");
  // Without its batch file a piece is no set at all.
  RemoveFile("raw/UnVlip.bat");
  run = Run(Words("info raw/data0002.vlp"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("raw/data0001.vlp is not the first segment of a Vlip set"),
            std::string::npos)
      << run.err;
}

// What a job says besides errors without a terminal: nothing, unless --verbose asks for the
// summary line; --quiet silences the description and warnings as well.
TEST_F(ToolTest, VerboseAndQuiet) {
  MakeSource("data.bin", 250000);
  WriteText("empty-key", "");
  struct {
    const char* arguments;
    std::string err;
  } cases[] = {
      {"split data.bin --out a --size 100 --verbose",
       "vlip: split data.bin into 3 segments and the checksum file data.sha256 in a\n"},
      {"split data.bin --out b --count 2 --bat --verbose",
       "vlip: split data.bin into 2 segments, UnVlip.bat and the checksum file data.sha256 in b\n"},
      {"split data.bin --out c --description hi --encrypt-1.3 --key-file empty-key --quiet", ""},
      {"join c/data0002.vlp --out . --force --decrypt --key-file empty-key --quiet", ""},
      {"join a/data0002.vlp --out . --force --verbose",
       "vlip: restored ./data.bin, verified against a/data.sha256\n"},
      {"join a/data0002.vlp --out . --force --verbose --no-verify",
       "vlip: restored ./data.bin, not verified (--no-verify)\n"},
      // Enciphered and joined without its string: only unchecked does it finish.
      {"join c/data0001.vlp --out . --force --no-verify", "Description: hi\n"},
  };
  for (const auto& c : cases) {
    ToolRun run = Run(Words(c.arguments));
    EXPECT_EQ(run.status, 0) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.err, c.err) << c.arguments;
  }
  // Without its checksum file the set joins unverified, which --quiet does not say.
  RemoveFile("a/data.sha256");
  RunOk(Words("join a/data0002.vlp --out . --force --verbose"),
        "vlip: warning: the set has no checksum file a/data.sha256: the restored file was not "
        "verified\n"
        "vlip: restored ./data.bin, not verified: the set has no checksum file\n");
  RunOk(Words("join a/data0002.vlp --out . --force --quiet"));
}

// A description whose flag the header leaves off is not shown, as the windows do not show it.
TEST_F(ToolTest, JoinShowsTheDescriptionOnlyWhenTheHeaderFlagsIt) {
  MakeSource("data.bin", 1000);
  RunOk(Words("split data.bin --out set --description hidden"));
  std::vector<uint8_t> first = ReadBytes("set/data0001.vlp");
  first[10] = 0;  // the flag; the text stays in its field
  WriteBytes("set/data0001.vlp", first);
  RunOk(Words("join set/data0001.vlp --out . --force --no-verify"));
  ToolRun info = Run(Words("info set/data0001.vlp"));
  EXPECT_NE(info.out.find("Description:    (none)"), std::string::npos) << info.out;
}

// The restored size is known only when every segment is found, and says why when one is not.
TEST_F(ToolTest, InfoKnowsTheFileSizeFromAWholeSet) {
  MakeSet();
  MakeFolder("away");
  std::filesystem::rename(Path("set/data0002.vlp"), Path("away/data0002.vlp"));
  struct {
    const char* arguments;
    const char* line;
  } cases[] = {
      {"info set/data0003.vlp",
       "File size:      unknown (cannot open segment 2 of 3: set/data0002.vlp: No such file or "
       "directory)\n"},
      {"info set/data0003.vlp --segments-from away",
       "File size:      250000 bytes, the sum of the segments' payloads\n"},
  };
  for (const auto& c : cases) {
    ToolRun run = Run(Words(c.arguments));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
  }
}

// A set that another job reads (a verify, a join) at the same moment is read as well: by
// `verify`, by `info` and by a join.
TEST_F(ToolTest, ASetThatAnotherJobReadsCanBeReadToo) {
  MakeSet();
  Hold("set/data0002.vlp", platform::Access::Read);
  ToolRun verify = Run(Words("verify set/data0001.vlp"));
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
  ToolRun info = Run(Words("info set/data0001.vlp"));
  EXPECT_NE(info.out.find("File size:      250000 bytes"), std::string::npos) << info.out;
  ExpectJoinRestores("data0003.vlp", "data.bin", ReadBytes("data.bin"));
}

// A segment that a job is writing cannot be checked yet, but it is not damaged: `verify` says
// that it is busy.
TEST_F(ToolTest, VerifySaysASegmentBeingWrittenIsBusyNotDamaged) {
  MakeSet();
  Hold("set/data0002.vlp");
  ToolRun run = Run(Words("verify set/data0001.vlp"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("data0002.vlp: busy"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("damaged"), std::string::npos) << run.out;
  EXPECT_EQ(run.err,
            "vlip: 1 of 3 segments is in use by another process and was not checked; verify "
            "again when it is done\n");
}

// A set made by the binary is byte for byte the set that the main window's sizing procedures
// give for the same entry, split by the engine in-process.
struct Identity {
  const char* name;
  size_t sourceSize;
  const char* options;
  std::function<void(MemoryView&)> entry;  // what the user does in the main window
  bool enciphered;  // with the 1.3 cipher (the default string) and a description
};

std::ostream& operator<<(std::ostream& out, const Identity& c) {
  return out << c.sourceSize << " bytes, " << c.options << (c.enciphered ? " enciphered" : "");
}

// The main window's handlers of the size and count fields.
class SizingFieldsLogic : public WindowLogic {
 public:
  void OnCommand(View& view, int control) override {
    if (control == IDC_SIZE_FIELD) ApplySizeEntry(view);
    if (control == IDC_COUNT_FIELD) ApplyCountEntry(view);
  }
};

class IdentityTest : public ToolTest, public ::testing::WithParamInterface<Identity> {
 protected:
  // The split as the main window starts it, after inspection and the user's entry.
  void SplitAsTheWindowDoes(const std::string& source, const std::string& out) {
    ResetJobState();
    CopyText(job.sourcePath, ProgramPath(source).c_str());
    job.sourceSize = static_cast<uint32_t>(std::filesystem::file_size(Path(source)));
    job.segmentCount = 2;
    job.segmentSize = 921600;
    SizingFieldsLogic logic;
    MemoryView window(&logic);
    window.Add(IDC_SIZE_FIELD, "900").Add(IDC_COUNT_FIELD, "2");
    job.sourceReady = 1;
    ApplyPreset(window, 0);  // inspection applies the selected preset, EMail
    GetParam().entry(window);
    CopyText(job.outputFolder, ProgramPath(out).c_str());
    if (GetParam().enciphered) {
      job.encrypt = 1;
      job.encryptWith13 = 1;  // Vlip.ini's Cipher=1.3: a sealed set is new in every split
      job.useDescription = 1;
      CopyText(job.description, "same text");
    }
    job.defaultEncryptionString = ShippedEncryptionString();
    JobOptions options;
    JobFailure failure;
    ASSERT_TRUE(OptionsOfJob(&options, &failure));
    FakeJobHost host;
    JobRun run;
    ASSERT_EQ(PerformJob(options, run, host).outcome, JobOutcome::Finished);
  }

  void ExpectSameSets(const std::string& a, const std::string& b) {
    std::vector<std::string> names = ListFiles(a);
    ASSERT_EQ(names, ListFiles(b));
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
      std::vector<uint8_t> first = ReadBytes(a + "/" + name), second = ReadBytes(b + "/" + name);
      ASSERT_EQ(first.size(), second.size()) << name;
      auto differ = std::mismatch(first.begin(), first.end(), second.begin());
      EXPECT_TRUE(differ.first == first.end())
          << name << " differs at offset " << (differ.first - first.begin());
    }
  }
};

TEST_P(IdentityTest, SetIsTheMainWindowsSet) {
  MakeSource("data.bin", GetParam().sourceSize);
  WriteText("empty-key", "");
  std::vector<std::string> split = {"split", "data.bin", "--out", "cli"};
  if (GetParam().enciphered)
    split = Plus(split, "--encrypt-1.3 --key-file empty-key --description same~text");
  RunOk(Plus(split, GetParam().options), GetParam().enciphered ? kDefaultStringNote : "");
  SplitAsTheWindowDoes("data.bin", "window");
  ExpectSameSets("cli", "window");
}

INSTANTIATE_TEST_SUITE_P(
    Tool, IdentityTest,
    ::testing::Values(Identity{"DefaultPreset", 1843200, "", [](MemoryView&) {}, false},
                      Identity{"Size", 300000, "--size 70",
                               [](MemoryView& w) { w.Type(IDC_SIZE_FIELD, "70"); }, false},
                      // Two of 5,000,000 bytes and a last one of 1.
                      Identity{"Count", 10000001, "--count 3",
                               [](MemoryView& w) { w.Type(IDC_COUNT_FIELD, "3"); }, false},
                      // 9999 segments of 1 KB: one byte more and the window would lower the
                      // count through the count field, where the tool refuses the size.
                      Identity{"SizeAtTheCountLimit", 10238976, "--size 1",
                               [](MemoryView& w) { w.Type(IDC_SIZE_FIELD, "1"); }, false},
                      Identity{"Preset", 2000000, "--preset Floppy",
                               [](MemoryView& w) { ApplyPreset(w, 1); }, false},
                      Identity{"PresetLargerThanSource", 500000, "--preset zip-100",
                               [](MemoryView& w) { ApplyPreset(w, 3); }, false},
                      Identity{"EncipheredCount", 1000001, "--count 2",
                               [](MemoryView& w) { w.Type(IDC_COUNT_FIELD, "2"); }, true},
                      Identity{"EncipheredSize", 300000, "--size 70",
                               [](MemoryView& w) { w.Type(IDC_SIZE_FIELD, "70"); }, true}),
    [](const ::testing::TestParamInfo<Identity>& info) { return std::string(info.param.name); });

// Standard input from /dev/null while it lives, as the binary has it in the other tests: with a
// terminal the join in this process would ask for the medium.
class NoTerminalInput {
 public:
  NoTerminalInput() : saved_(dup(STDIN_FILENO)) {
    int none = open("/dev/null", O_RDONLY);
    dup2(none, STDIN_FILENO);
    close(none);
  }
  ~NoTerminalInput() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

// A read of a segment that fails makes the engine wait for a media change, which the console
// cannot offer without a terminal: the join stops with one line, and its partial file is gone.
// Here the reads fail from the middle of segment 2 on (after the headers, the checksum file and
// segment 1's payload of 102,400 bytes).
TEST_F(ToolTest, JoinThatCannotReadASegmentStopsAndLeavesNothing) {
  MakeSet();
  MakeFolder("restored");
  NoTerminalInput noTerminal;
  platform::Faults().failReadAfter = 639 + 102400 + 20000;
  platform::Faults().failReads = -1;
  ::testing::internal::CaptureStderr();
  int status = RunVlip({"join", Path("set/data0002.vlp"), "--out", Path("restored")});
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err,
            "vlip: cannot read segment: " + Path("set/data0002.vlp") + ": Input/output error\n");
  EXPECT_EQ(ListFiles("restored"), std::vector<std::string>{});
}

// A set spread over several folders joins with --segments-from, whichever segment is named.
TEST_F(ToolTest, JoinFindsSegmentsInTheFoldersGiven) {
  MakeSet();
  std::vector<uint8_t> source = ReadBytes("data.bin");
  MakeFolder("disk2");
  MakeFolder("disk3");
  std::filesystem::rename(Path("set/data0002.vlp"), Path("disk2/data0002.vlp"));
  std::filesystem::rename(Path("set/data0003.vlp"), Path("disk3/data0003.vlp"));
  const char* cases[] = {
      "join set/data0001.vlp --out r --segments-from disk2 --segments-from disk3",
      "join disk3/data0003.vlp --out r --segments-from=disk2 --segments-from set",
  };
  for (const char* arguments : cases) {
    std::filesystem::remove_all(Path("r"));
    MakeFolder("r");
    RunOk(Words(arguments));
    EXPECT_TRUE(ReadBytes("r/data.bin") == source) << arguments;
  }
}

// An existing file of the restored name is replaced only with --force; without it the join
// stops before it writes anything, and the name keeps what it held: a file its bytes, a symbolic
// link (one whose target is missing too) its target.
TEST_F(ToolTest, JoinReplacesAnExistingFileOnlyWithForce) {
  MakeSet();
  std::vector<uint8_t> source = ReadBytes("data.bin");
  MakeFolder("restored");
  WriteText("restored/data.bin", "older");
  MakeFolder("linked");
  std::filesystem::create_symlink("missing-target", Path("linked/data.bin"));
  for (const std::string out : {"restored", "linked"}) {
    ToolRun refused = Run({"join", "set/data0001.vlp", "--out", out});
    EXPECT_EQ(refused.status, 1) << out;
    EXPECT_EQ(refused.err,
              "vlip: " + out + "/data.bin already exists; give --force to replace it\n");
    EXPECT_EQ(ListFiles(out), std::vector<std::string>{"data.bin"});
  }
  EXPECT_EQ(ReadBytes("restored/data.bin"), std::vector<uint8_t>({'o', 'l', 'd', 'e', 'r'}));
  EXPECT_EQ(std::filesystem::read_symlink(Path("linked/data.bin")), "missing-target");
  for (const std::string out : {"restored", "linked"}) {
    RunOk({"join", "set/data0001.vlp", "--out", out, "--force"});
    EXPECT_EQ(ListFiles(out), std::vector<std::string>{"data.bin"});
    EXPECT_TRUE(ReadBytes(out + "/data.bin") == source) << out;
  }
}

// `verify` finds a set spread over several folders as a join does, with --segments-from.
TEST_F(ToolTest, VerifyFindsSegmentsInTheFoldersGiven) {
  MakeSet();
  MakeFolder("disk2");
  std::filesystem::rename(Path("set/data0002.vlp"), Path("disk2/data0002.vlp"));
  ToolRun run = Run(Words("verify set/data0003.vlp --segments-from disk2"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("data0002.vlp: OK\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("All 3 segments are present and intact.\n"), std::string::npos);
  run = Run(Words("verify set/data0003.vlp"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("data0002.vlp: missing\n"), std::string::npos) << run.out;
}

// The summary's verb agrees with its number: a set of one segment "is" present and intact, and
// one missing segment of several "is" missing.
TEST_F(ToolTest, VerifySaysOneSegmentIs) {
  MakeSource("data.bin", 5000);
  RunOk({"split", "data.bin", "--out", "one", "--count", "1"});
  ToolRun run = Run(Words("verify one/data0001.vlp"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\n1 segment is present and intact.\n"), std::string::npos) << run.out;
  MakeSet();
  RemoveFile("set/data0002.vlp");
  run = Run(Words("verify set/data0001.vlp"));
  EXPECT_EQ(run.err, "vlip: 1 of 3 segments is missing or damaged\n");
}

// A set of raw pieces has no header, but its checksum file says what it holds: `verify` checks
// the pieces against it and UnVlip.bat against what the split writes for them. Without the
// checksum file there is nothing to verify the pieces by.
struct RawVerifyCase {
  const char* name;
  std::function<void(ToolTest&)> change;  // done to the set in "raw" (pieces of "myXf")
  int status;
  const char* line;  // a line that standard output holds
  const char* err;
};

std::ostream& operator<<(std::ostream& out, const RawVerifyCase& c) {
  return out << c.name;
}

class RawVerifyTest : public ToolTest, public ::testing::WithParamInterface<RawVerifyCase> {};

TEST_P(RawVerifyTest, ChecksPiecesAndBatchFile) {
  const RawVerifyCase& c = GetParam();
  MakeSource("my file.txt", 250000);
  RunOk({"split", "my file.txt", "--out", "raw", "--size", "100", "--bat"});
  c.change(*this);
  ToolRun run = Run(Words("verify raw/myXf0002.vlp"));
  EXPECT_EQ(run.status, c.status);
  EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("encryption string"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, RawVerifyTest,
    ::testing::Values(
        RawVerifyCase{"Intact", [](ToolTest&) {}, 0,
                      "UnVlip.bat: OK\nmyXf0001.vlp: OK\nmyXf0002.vlp: OK\nmyXf0003.vlp: OK\n"
                      "Recovery files: none beside the set\n"
                      "All 3 segments and UnVlip.bat are present and intact.\n",
                      ""},
        RawVerifyCase{"DamagedPiece", [](ToolTest& t) { t.Damage("raw/myXf0003.vlp", 7); }, 1,
                      "myXf0003.vlp: damaged\n", "vlip: 1 of 3 segments is missing or damaged\n"},
        RawVerifyCase{"DamagedBatchFile", [](ToolTest& t) { t.Damage("raw/UnVlip.bat", 30); }, 1,
                      "UnVlip.bat: damaged\n", "vlip: UnVlip.bat is missing or damaged\n"},
        RawVerifyCase{"MissingBatchFile", [](ToolTest& t) { t.RemoveFile("raw/UnVlip.bat"); }, 1,
                      "UnVlip.bat: missing\n", "vlip: UnVlip.bat is missing or damaged\n"},
        RawVerifyCase{
            "NoChecksumFile", [](ToolTest& t) { t.RemoveFile("raw/myXf.sha256"); }, 1, "",
            "vlip: raw/myXf0001.vlp is not the first segment of a Vlip set (it does not "
            "begin with VLIP1302 or VLIPSEAL); raw pieces are rebuilt by their UnVlip.bat, and it "
            "has no checksum file raw/myXf.sha256 to verify it by\n"}),
    [](const ::testing::TestParamInfo<RawVerifyCase>& info) {
      return std::string(info.param.name);
    });

// A set whose files a medium spells in capitals ("DATA0001.VLP") shows its header and joins
// from any of its segments, typed in any case.
struct AnyCase {
  const char* name;
  const char* typed;
};

std::ostream& operator<<(std::ostream& out, const AnyCase& c) {
  return out << c.typed;
}

class AnyCaseTest : public ToolTest, public ::testing::WithParamInterface<AnyCase> {};

TEST_P(AnyCaseTest, FindsTheSegmentsAsTheirFolderSpellsThem) {
  MakeSet();
  std::vector<uint8_t> source = ReadBytes("data.bin");
  for (std::string name : SegmentNames("data", 3)) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::filesystem::rename(Path("set/" + name), Path("set/" + upper));
  }
  std::string typed = std::string("set/") + GetParam().typed;
  ToolRun info = Run({"info", typed});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.out.substr(0, info.out.find('\n')), "First segment:  set/DATA0001.VLP");
  MakeFolder("restored");
  RunOk({"join", typed, "--out", "restored"});
  EXPECT_EQ(ListFiles("restored"), std::vector<std::string>{"data.bin"});
  EXPECT_TRUE(ReadBytes("restored/data.bin") == source);
}

INSTANTIATE_TEST_SUITE_P(Tool, AnyCaseTest,
                         ::testing::Values(AnyCase{"AsSpelled", "DATA0003.VLP"},
                                           AnyCase{"LowerCase", "data0002.vlp"},
                                           AnyCase{"Mixed", "Data0003.Vlp"}),
                         [](const ::testing::TestParamInfo<AnyCase>& info) {
                           return std::string(info.param.name);
                         });

// verify hashes several segments at once; its lines still come in the order of the segments,
// whichever is done first, with a missing one and damaged ones among them.
TEST_F(ToolTest, VerifyListsTheSegmentsInTheirOrder) {
  MakeSource("data.bin", 4000000);
  RunOk({"split", "data.bin", "--out", "set", "--size", "10"});
  const std::vector<std::string> names = SegmentNames("data", 391);
  RemoveFile("set/" + names[22]);
  for (int damaged : {6, 40, 390}) {
    std::vector<uint8_t> bytes = ReadBytes("set/" + names[damaged]);
    bytes[bytes.size() / 2] ^= 1;
    WriteBytes("set/" + names[damaged], bytes);
  }
  ToolRun run = Run({"verify", "set/data0001.vlp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vlip: 4 of 391 segments are missing or damaged\n");
  std::string expected;
  for (size_t i = 0; i < names.size(); ++i) {
    const char* verdict = i == 22 ? "missing" : i == 6 || i == 40 || i == 390 ? "damaged" : "OK";
    expected += names[i] + ": " + verdict + "\n";
  }
  EXPECT_EQ(run.out.substr(0, expected.size()), expected);
}

// A source over 4 GiB, with real bytes at its start, across the 4 GiB line and at its end,
// split in two segments of just over 2 GiB and joined byte for byte. It was asked for as one
// segment, which would be larger than a segment may be: the split says that it makes two.
TEST_F(ToolTest, SourceOver4GiBRoundTrip) {
  if (!RoomForLargeRoundTrip(folder())) GTEST_SKIP() << "no room for 9 GB of segments and file";
  ASSERT_TRUE(MakeLargeSource(Path("large.bin")));
  RunOk({"split", "large.bin", "--out", "set", "--count", "1"},
        "vlip: warning: --count 1 would make segments larger than 4000000000 bytes, the largest "
        "a set holds: large.bin is cut into 2 segments instead\n");
  std::vector<std::string> names = SegmentNames("larg", 2);
  for (const std::string& name : names) ASSERT_TRUE(Exists("set/" + name)) << name;
  EXPECT_EQ(std::filesystem::file_size(Path("set/" + names[0])),
            kHeaderLength + kLargeSourceSize / 2);

  MakeFolder("restored");
  RunOk({"join", "set/" + names[1], "--out", "restored"});
  EXPECT_EQ(std::filesystem::file_size(Path("restored/large.bin")), kLargeSourceSize);
  EXPECT_TRUE(SameFileBytes(Path("large.bin"), Path("restored/large.bin")));
}

// A disk image of 5 GiB that is mostly holes is restored with holes where it has them: the same
// bytes and length, its zero end included, in a few MiB of blocks instead of 5 GiB. The set is
// made here with holes of its own, so that the test writes a few MiB, not 5 GiB of segments.
TEST_F(ToolTest, ASparseImageIsRestoredSparse) {
  if (!KeepsHoles(folder())) GTEST_SKIP() << "the file system here keeps no holes";
  constexpr uint64_t kSize = uint64_t{5} << 30;
  constexpr uint64_t kPayload = kSize / 2;  // of each of the two segments
  const struct {
    uint64_t offset;
    std::vector<uint8_t> bytes;
  } pieces[] = {
      {0, PatternBytes(1 << 20, 1)},
      {(uint64_t{1} << 32) - 5000, PatternBytes(10000, 2)},  // across the 4 GiB line
      {kPayload - 3000, PatternBytes(6000, 3)},              // across the two segments
      {kSize - (64 << 20) - 1, {0x5A}},                      // then 64 MiB of zeros
  };
  std::vector<uint8_t> header = FirstSegmentBytes("image.bin", 2);
  header.pop_back();  // its one payload byte
  MakeFolder("set");
  MakeFolder("restored");
  MakeSparse("image.bin", kSize);
  MakeSparse("set/imag0001.vlp", kHeaderLength + kPayload);
  MakeSparse("set/imag0002.vlp", kMagicLength + kPayload);
  auto writeAt = [this](const std::string& name, uint64_t offset, const uint8_t* bytes,
                        size_t size) {
    int fd = open(Path(name).c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(pwrite(fd, bytes, size, static_cast<off_t>(offset)), static_cast<ssize_t>(size));
    close(fd);
  };
  writeAt("set/imag0001.vlp", 0, header.data(), header.size());
  writeAt("set/imag0002.vlp", 0, reinterpret_cast<const uint8_t*>(kMagic), kMagicLength);
  for (const auto& piece : pieces) {
    writeAt("image.bin", piece.offset, piece.bytes.data(), piece.bytes.size());
    // The part before the border goes into segment 1, the rest into segment 2.
    const uint64_t end = piece.offset + piece.bytes.size();
    const size_t first =
        static_cast<size_t>(std::min(end, kPayload) - std::min(piece.offset, kPayload));
    if (first > 0)
      writeAt("set/imag0001.vlp", kHeaderLength + piece.offset, piece.bytes.data(), first);
    if (first < piece.bytes.size())
      writeAt("set/imag0002.vlp", kMagicLength + piece.offset + first - kPayload,
              piece.bytes.data() + first, piece.bytes.size() - first);
  }

  RunOk({"join", "set/imag0002.vlp", "--out", "restored", "--no-verify"});
  struct stat restored;
  ASSERT_EQ(stat(Path("restored/image.bin").c_str(), &restored), 0);
  EXPECT_EQ(static_cast<uint64_t>(restored.st_size), kSize);
  EXPECT_LT(static_cast<uint64_t>(restored.st_blocks) * 512, uint64_t{8} << 20);
  EXPECT_TRUE(SameFileBytes(Path("image.bin"), Path("restored/image.bin")));
}

// No file system here holds a file above the largest source, so the tool is run in-process with
// a file that reports such a size.
TEST_F(ToolTest, SourceAboveTheLargestIsRefusedBeforeAnythingIsWritten) {
  MakeSparse("huge.bin", 1000);
  platform::Faults().addedFileSize = kLargestSource;
  ::testing::internal::CaptureStderr();
  int status = RunVlip({"split", Path("huge.bin"), "--out", Path("set")});
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "vlip: cannot split " + Path("huge.bin") +
                     ": Source too large: a set holds at most 9999 segments of 4,000,000,000 "
                     "bytes\n");
  EXPECT_FALSE(Exists("set"));
}

// Output that cannot be written (a full disk) fails the command, however much of it there is:
// past a buffer's worth the C library drops the buffer at the failed write, and the last flush
// then has nothing left to fail on.
TEST_F(ToolTest, OutputThatCannotBeWrittenFails) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  MakeSource("data.bin", 3000);
  RunOk({"split", "data.bin", "--out", "set", "--count", "300"});  // verify prints 300 lines
  for (const char* command :
       {"--help", "--version", "info set/data0001.vlp", "verify set/data0001.vlp"}) {
    ToolRun run = RunTool(folder(), Words(command), "", "/dev/full");
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_EQ(run.err, "vlip: cannot write to standard output\n") << command;
  }
}

// Failures: the exit status, the one line on standard error, and what is left on disk.
struct Refusal {
  const char* name;
  std::function<void(ToolTest&)> setup;
  const char* arguments;
  int status;
  const char* err;
  const char* untouched;   // a folder that must hold nothing afterwards (or must not exist)
  const char* input = "";  // the file read as standard input, if any
};

std::ostream& operator<<(std::ostream& out, const Refusal& c) {
  return out << c.arguments;
}

class RefusalTest : public ToolTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, FailsWithItsOneLineMessage) {
  const Refusal& c = GetParam();
  c.setup(*this);
  ToolRun run = Run(Words(c.arguments), c.input);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.err, c.err + std::string("\n"));
  EXPECT_EQ(run.out, "");
  if (*c.untouched) {
    EXPECT_EQ(ListFiles(c.untouched), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tool, RefusalTest,
    ::testing::Values(
        Refusal{"Usage", [](ToolTest&) {}, "split data.bin", 2,
                "vlip: split needs --out FOLDER (see vlip --help)", ""},
        Refusal{"MissingSource", [](ToolTest&) {}, "split nothing.bin --out set", 1,
                "vlip: cannot open nothing.bin: No such file or directory", "set"},
        Refusal{"EmptySource", [](ToolTest& t) { t.WriteText("e.bin", ""); },
                "split e.bin --out set", 1, "vlip: e.bin is empty; there is nothing to split",
                "set"},
        Refusal{"SourceIsAFolder", [](ToolTest& t) { t.MakeFolder("dir"); }, "split dir --out set",
                1, "vlip: dir is a folder, not a file", "set"},
        Refusal{"NameASetCannotCarry", [](ToolTest& t) { t.MakeSource("a:b.bin", 1000); },
                "split a:b.bin --out set", 1,
                "vlip: the name a:b.bin cannot be carried by a set: a set's file names hold no "
                "\":\" and no control characters",
                "set"},
        Refusal{"NameNotUtf8", [](ToolTest& t) { t.MakeSource("caf\xE9.doc", 1000); },
                "split caf\xE9.doc --out set", 1,
                "vlip: the name 'caf'$'\\351''.doc' is not UTF-8 text, which a set's file names "
                "must be; rename the file first",
                "set"},
        Refusal{"SourceNamedLikeOneOfItsSegments",
                [](ToolTest& t) { t.MakeSource("repo0002.vlp", 5000); },
                "split repo0002.vlp --out set --size 1", 1,
                "vlip: source has the name of a file of its set; rename it first: repo0002.vlp",
                "set"},
        // The windows would lower these to 9999 larger segments; the tool refuses them.
        Refusal{"SizeNeedingMoreSegmentsThanASetHolds",
                [](ToolTest& t) { t.MakeSparse("z.bin", 20971520); },
                "split z.bin --out set --size 1", 1,
                "vlip: cannot split z.bin into segments of 1 KB: it would take 20480 segments, "
                "and a set holds at most 9999; the smallest --size that fits is 3 KB",
                "set"},
        Refusal{"PresetNeedingMoreSegmentsThanASetHolds",
                [](ToolTest& t) { t.MakeSparse("big.bin", 15032385536u); },
                "split big.bin --out set --preset floppy", 1,
                "vlip: cannot split big.bin into Floppy segments of 1400 KB: it would take 10486 "
                "segments, and a set holds at most 9999; the smallest --size that fits is 1469 KB",
                "set"},
        Refusal{"DefaultPresetNeedingMoreSegmentsThanASetHolds",
                [](ToolTest& t) { t.MakeSparse("big.bin", 15032385536u); },
                "split big.bin --out set", 1,
                "vlip: cannot split big.bin into EMail segments of 900 KB: it would take 16312 "
                "segments, and a set holds at most 9999; the smallest --size that fits is 1469 KB",
                "set"},
        Refusal{"ExistingOutputFolder",
                [](ToolTest& t) {
                  t.MakeSource("data.bin", 1000);
                  t.MakeFolder("set");
                },
                "split data.bin --out set", 1, "vlip: directory creation error: set: File exists",
                "set"},
        Refusal{"CountAboveTheSourceBytes", [](ToolTest& t) { t.MakeSource("tiny.bin", 10); },
                "split tiny.bin --out set --count 20", 1,
                "vlip: cannot split tiny.bin into 20 segments: it holds only 10 bytes", "set"},
        Refusal{"NoKeyWithoutATerminal", [](ToolTest& t) { t.MakeSource("data.bin", 1000); },
                "split data.bin --out set --encrypt", 1,
                "vlip: no encryption string: nothing could be read from the "
                "console (use --key-file FILE)",
                "set"},
        Refusal{"MissingKeyFile", [](ToolTest& t) { t.MakeSource("data.bin", 1000); },
                "split data.bin --out set --encrypt --key-file nokey", 1,
                "vlip: cannot open key file nokey: No such file or directory", "set"},
        // A NUL byte would end the string early, leaving a shorter key or the default one.
        Refusal{"KeyFileStartsWithANul",
                [](ToolTest& t) {
                  t.MakeSource("data.bin", 1000);
                  t.WriteText("key", std::string("\0my-secret-key\n", 15));
                },
                "split data.bin --out set --encrypt --key-file key", 1,
                "vlip: the encryption string in key file key holds a NUL byte; an encryption "
                "string is one line of text without NUL bytes",
                "set"},
        Refusal{"KeyFromStandardInputHoldsANul",
                [](ToolTest& t) {
                  t.MakeSource("data.bin", 1000);
                  t.WriteText("key", std::string("ab\0cdef\n", 8));
                },
                "split data.bin --out set --encrypt", 1,
                "vlip: the encryption string read from the console holds a NUL byte; an "
                "encryption string is one line of text without NUL bytes",
                "set", "key"},
        Refusal{"JoinKeyFileHoldsANul",
                [](ToolTest& t) {
                  t.MakeSource("data.bin", 1000);
                  t.WriteText("empty", "");
                  t.RunOk(
                      {"split", "data.bin", "--out", "set", "--encrypt-1.3", "--key-file", "empty"},
                      kDefaultStringNote);
                  t.WriteText("key", std::string("\0\n", 2));
                  t.MakeFolder("restored");
                },
                "join set/data0001.vlp --out restored --decrypt --key-file key", 1,
                "vlip: the encryption string in key file key holds a NUL byte; an encryption "
                "string is one line of text without NUL bytes",
                "restored"},
        Refusal{"NotASegmentName", [](ToolTest& t) { t.MakeSource("data.vlp", 1000); },
                "join data.vlp --out .", 1,
                "vlip: data.vlp is not a segment: its name must end in four digits and .vlp", ""},
        Refusal{"RawPiece",
                [](ToolTest& t) {
                  t.MakeSource("data.bin", 1000);
                  t.RunOk({"split", "data.bin", "--out", "raw", "--bat"});
                  t.MakeFolder("restored");
                },
                "join raw/data0001.vlp --out restored", 1,
                "vlip: raw/data0001.vlp is not the first segment of a Vlip set (it does not "
                "begin with VLIP1302 or VLIPSEAL); raw pieces are rebuilt by their UnVlip.bat",
                "restored"},
        Refusal{"MissingFirstSegment",
                [](ToolTest& t) {
                  t.MakeSet();
                  t.RemoveFile("set/data0001.vlp");
                  t.MakeFolder("restored");
                },
                "join set/data0003.vlp --out restored", 1,
                "vlip: cannot find first file! set/data0001.vlp: No such file or directory",
                "restored"},
        Refusal{"MissingLaterSegment",
                [](ToolTest& t) {
                  t.MakeSet();
                  t.RemoveFile("set/data0002.vlp");
                  t.MakeFolder("restored");
                },
                "join set/data0001.vlp --out restored", 1,
                "vlip: cannot open segment 2 of 3: set/data0002.vlp: No such file or directory",
                "restored"},
        Refusal{"FirstSegmentInUse",
                [](ToolTest& t) {
                  t.MakeSet();
                  t.Hold("set/data0001.vlp");
                  t.MakeFolder("restored");
                },
                "join set/data0002.vlp --out restored", 1,
                "vlip: cannot open the first segment set/data0001.vlp: The file is in use by "
                "another process",
                "restored"},
        Refusal{"FirstSegmentIsAFifo",
                [](ToolTest& t) {
                  t.MakeSet();
                  t.MakeFifo("set/data0001.vlp");
                },
                "info set/data0002.vlp", 1,
                "vlip: cannot open the first segment set/data0001.vlp: Not a regular file (a "
                "pipe, a device or a folder)",
                ""},
        Refusal{"LaterSegmentIsAFifo",
                [](ToolTest& t) {
                  t.MakeSet();
                  t.MakeFifo("set/data0003.vlp");
                  t.MakeFolder("restored");
                },
                "join set/data0001.vlp --out restored", 1,
                "vlip: cannot open segment 3 of 3: set/data0003.vlp: Not a regular file (a pipe, "
                "a device or a folder)",
                "restored"},
        Refusal{"NameInTheSetTooLongForThePath",
                [](ToolTest& t) {
                  t.MakeFolder("long");
                  t.MakeFirstSegment("long/long0001.vlp", std::string(255, 'n'));
                  t.MakeFolder(std::string(50, 'r'));
                },
                "join long/long0001.vlp --out rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
                1,
                "vlip: the file name in the set (255 characters) is too long to restore in "
                "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr: the path would have 306 "
                "characters, at most 299 are possible",
                "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr"},
        // A header holds names of up to 299 bytes, a file system 255.
        Refusal{
            "NameInTheSetLongerThanAFileNameMayBe",
            [](ToolTest& t) {
              t.MakeFolder("long");
              t.MakeFirstSegment("long/long0001.vlp", std::string(256, 'n'));
              t.MakeFolder("restored");
            },
            "join long/long0001.vlp --out restored", 1,
            "vlip: file name not usable on this system: "
            "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
            "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
            "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
            ": it is longer than the 255 bytes that a file name may have here",
            "restored"},
        Refusal{"SegmentsFromNoFolder", [](ToolTest& t) { t.MakeSet(); },
                "join set/data0001.vlp --out . --segments-from nowhere", 1,
                "vlip: --segments-from nowhere is not a folder", ""},
        Refusal{"MissingJoinFolder", [](ToolTest& t) { t.MakeSet(); },
                "join set/data0001.vlp --out nowhere", 1,
                "vlip: the output folder nowhere does not exist", ""},
        Refusal{"JoinFolderIsAFile",
                [](ToolTest& t) {
                  t.MakeSet();
                  t.WriteText("notes", "mine");
                },
                "join set/data0001.vlp --out notes", 1, "vlip: --out notes is not a folder", ""}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
