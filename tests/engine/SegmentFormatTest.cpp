// The segment set format: names, the header's bytes, reading a header back, the join's checks
// of it, and the batch file.
#include <algorithm>
#include <cstring>
#include <ostream>

#include "engine/BatchFile.h"
#include "engine/ChecksumFile.h"
#include "engine/FirstSegment.h"
#include "engine/SegmentFormat.h"
#include "engine/Text.h"
#include "tests/support/TempFolder.h"
#include "ui/JobState.h"

namespace {

// A source file's name and the four characters expected to begin the names of its segments.
struct PrefixCase {
  const char* name;
  const char* source;
  const char* prefix;
};

std::ostream& operator<<(std::ostream& out, const PrefixCase& c) {
  return out << c.source;
}

class PrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(PrefixTest, FirstFourOfNamePlusXXXWithSpacesAsX) {
  EXPECT_EQ(SegmentPrefixOf(GetParam().source), GetParam().prefix);
}

// Spaces are replaced and short names are filled up with X: "  x" gives XX for its spaces, then x,
// then one X of filling. Dots and percent signs stay. The emoji is one character of four bytes, so
// three more characters follow it. A \x escape takes in all hex digits after it, so a new name
// with a digit or a letter from a to f right behind one needs its literal split in two.
INSTANTIATE_TEST_SUITE_P(
    Names, PrefixTest,
    ::testing::Values(
        PrefixCase{"Long", "report.doc", "repo"}, PrefixCase{"Short", "ab", "abXX"},
        PrefixCase{"Space", "My Report.doc", "MyXR"}, PrefixCase{"Dot", "a.b", "a.bX"},
        PrefixCase{"LeadingSpaces", "  x", "XXxX"}, PrefixCase{"CaseKept", "AbCdEf", "AbCd"},
        PrefixCase{"Percent", "%a", "%aXX"},
        // Four characters of a UTF-8 name, not four bytes.
        PrefixCase{"Latin", "\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9."},
        PrefixCase{"Greek", "\xCE\xB1\xCE\xB2 \xCE\xB3\xCE\xB4", "\xCE\xB1\xCE\xB2X\xCE\xB3"},
        PrefixCase{"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xACXX"},
        PrefixCase{"Emoji", "\xF0\x9F\x98\x80 a.txt", "\xF0\x9F\x98\x80Xa."},
        // Not UTF-8 (Windows-1252 bytes): four bytes.
        PrefixCase{"NotUtf8", "\xE9t\xE9.txt", "\xE9t\xE9."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NamesTest, PaddedNumberAndFileNameOfPath) {
  EXPECT_EQ(PaddedNumber(1, 4), "0001");
  EXPECT_EQ(PaddedNumber(7, 4), "0007");
  EXPECT_EQ(PaddedNumber(9999, 4), "9999");
  EXPECT_EQ(PaddedNumber(12345, 4), "12345");  // never cut
  EXPECT_EQ(FileNameOfPath("C:\\dir\\report.doc"), "report.doc");
  EXPECT_EQ(FileNameOfPath("report.doc"), "report.doc");
  // A path that ends in a separator names no file, and the result is empty rather than the
  // folder's name.
  EXPECT_EQ(FileNameOfPath("C:\\dir\\"), "");
  EXPECT_EQ(SegmentName("abXX", 7), "abXX0007.vlp");
  // SegmentPath takes the folder and the prefix as one base and appends the number and the
  // extension to it.
  EXPECT_EQ(SegmentPath("C:\\dir\\repo", 9999), "C:\\dir\\repo9999.vlp");
}

// The files beside a set take the set's base and their extension, never with two dots in a row
// where the two meet.
TEST(NamesTest, NameBesideSetNeverDoublesADot) {
  // A base can end in a dot because a prefix may, as the one of "\xE9t\xE9.txt" does. All the dots
  // at the end go, so "...." leaves the extension alone, while dots at the start or inside stay.
  const struct {
    const char* base;
    const char* name;
  } cases[] = {
      {"repo", "repo.sha256"}, {"C:\\dir\\mib.", "C:\\dir\\mib.sha256"}, {"ab..", "ab.sha256"},
      {"....", ".sha256"},     {"..\\a.b.", "..\\a.b.sha256"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameBesideSet(c.base, ".sha256"), c.name) << c.base;
  // A base that ends in a dot has two possible checksum files, the name with a single dot first
  // and the one with both dots second. For other bases the two would be the same, and one path is
  // returned.
  EXPECT_EQ(ChecksumPaths("set\\mib."),
            (std::vector<std::string>{"set\\mib.sha256", "set\\mib..sha256"}));
  EXPECT_EQ(ChecksumPaths("set\\repo"), std::vector<std::string>{"set\\repo.sha256"});
}

// The tests go through the global job: HeaderOfJob gathers its fields into a header, and
// TakeHeader puts a decoded header back into it.
class HeaderTest : public ::testing::Test {
 protected:
  // The job is shared between tests, so it is reset before it is filled. The bytes within a number
  // differ, which makes a wrong byte order show. The source size and the attributes have bits
  // above the low 16, so that the cut to their stored width can be seen.
  void SetUp() override {
    ResetJobState();
    job.segmentCount = 0x1234;
    job.useDescription = 1;
    CopyText(job.description, "A description");
    CopyText(job.sourceName, "report.doc");
    job.sourceSize = 0x00ABCDEF;
    job.creationTime = 0x0102030405060708ull;
    job.lastAccessTime = 0x1112131415161718ull;
    job.lastWriteTime = 0x2122232425262728ull;
    job.sourceAttributes = 0x12345621;
  }

  std::vector<uint8_t> Encode() {
    // Filled with 0xEE, so that a byte which EncodeHeader fails to write is not mistaken for a
    // zero that it wrote.
    std::vector<uint8_t> bytes(kHeaderLength, 0xEE);
    EncodeHeader(HeaderOfJob(), bytes.data());
    return bytes;
  }
};

// The layout is the magic at 0, the count at 8, the description flag at 10, two texts of 300 bytes
// at 11 and 311, the size at 611, three times of 8 bytes from 613 and the attributes at 637, which
// makes 639 bytes.
TEST_F(HeaderTest, FieldsLieAtTheirOffsets) {
  std::vector<uint8_t> h = Encode();
  EXPECT_EQ(std::string(h.begin(), h.begin() + 8), "VLIP1302");
  EXPECT_EQ(h[8], 0x34);
  EXPECT_EQ(h[9], 0x12);
  EXPECT_EQ(h[10], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&h[11])), "A description");
  // The comparison above stops at the first zero byte, so the rest of the field is checked here,
  // from the terminator on.
  for (size_t i = 11 + 13; i < 311; ++i) ASSERT_EQ(h[i], 0) << i;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&h[311])), "report.doc");
  for (size_t i = 311 + 10; i < 611; ++i) ASSERT_EQ(h[i], 0) << i;
  EXPECT_EQ(h[611], 0xEF);  // size modulo 65,536
  EXPECT_EQ(h[612], 0xCD);
  // Creation, last access and last write, in this order, each with its low byte first.
  const uint8_t times[24] = {8,    7,    6,    5,    4,    3,    2,    1,
                             0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11,
                             0x28, 0x27, 0x26, 0x25, 0x24, 0x23, 0x22, 0x21};
  EXPECT_EQ(std::vector<uint8_t>(h.begin() + 613, h.begin() + 637),
            std::vector<uint8_t>(times, times + 24));
  EXPECT_EQ(h[637], 0x21);  // attributes, low 16 bits
  EXPECT_EQ(h[638], 0x56);
}

// A source of 65,536 bytes stores 0, the same as an empty one, so the field alone does not tell a
// source's size.
TEST_F(HeaderTest, SizeFieldHoldsTheSizeModulo65536) {
  job.sourceSize = 65536;
  std::vector<uint8_t> h = Encode();
  EXPECT_EQ(h[611] | h[612] << 8, 0);
  job.sourceSize = 65537;
  h = Encode();
  EXPECT_EQ(h[611] | h[612] << 8, 1);
}

TEST_F(HeaderTest, NoDescriptionGives300ZeroBytes) {
  job.useDescription = 0;
  // Clearing the first character leaves the rest of "A description" in the job's buffer; the field
  // must be zero all the same.
  job.description[0] = '\0';
  std::vector<uint8_t> h = Encode();
  EXPECT_EQ(h[10], 0);
  EXPECT_EQ(std::vector<uint8_t>(h.begin() + 11, h.begin() + 311), std::vector<uint8_t>(300, 0));
}

TEST_F(HeaderTest, OverlongDescriptionKeepsItsTerminator) {
  // 305 characters are more than the field of 300 holds. It keeps 299 and a terminator; without
  // that, reading the text would run on into the source name at offset 311.
  std::memset(job.description, 'd', 305);
  job.description[305] = '\0';
  std::vector<uint8_t> h = Encode();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&h[11])), std::string(299, 'd'));
}

// The terminator leaves 299 bytes for text, which would cut the 150th character in half. The text
// ends after 149 characters, or 298 bytes.
TEST_F(HeaderTest, OverlongUtf8DescriptionIsCutBetweenCharacters) {
  std::string text;
  for (int i = 0; i < 150; ++i) text += "\xC3\xA9";  // é, 300 bytes
  CopyText(job.description, text.c_str());
  std::vector<uint8_t> h = Encode();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&h[11])), text.substr(0, 298));
}

// Sets from earlier Windows versions hold their texts in Windows-1252.
TEST_F(HeaderTest, Windows1252TextsAreTakenInUtf8) {
  // Neither text is valid UTF-8. One byte can become several on the way: 0xE9 turns into two and
  // 0x80, the euro sign, into three.
  CopyText(job.sourceName, "\xE9t\xE9.txt");
  CopyText(job.description, "caf\xE9 \x80 5");
  std::vector<uint8_t> h = Encode();
  ResetJobState();
  TakeHeader(DecodeHeader(h.data() + 8, kHeaderLength - 8, HeaderOfJob()));
  EXPECT_STREQ(job.sourceName, "\xC3\xA9t\xC3\xA9.txt");        // été.txt
  EXPECT_STREQ(job.description, "caf\xC3\xA9 \xE2\x82\xAC 5");  // café € 5
}

TEST_F(HeaderTest, DecodeRestoresEveryField) {
  std::vector<uint8_t> h = Encode();
  // After the reset, the values checked below can come from the encoded bytes alone.
  ResetJobState();
  // DecodeHeader is given the bytes after the magic, and a header whose values stand in for wide
  // fields that the bytes do not reach.
  TakeHeader(DecodeHeader(h.data() + 8, kHeaderLength - 8, HeaderOfJob()));
  EXPECT_EQ(job.segmentCount, 0x1234u);
  EXPECT_EQ(job.useDescription, 1u);
  EXPECT_STREQ(job.description, "A description");
  EXPECT_STREQ(job.sourceName, "report.doc");
  // The size and the attributes come back as their low 16 bits: 0x00ABCDEF as 0xCDEF, and
  // 0x12345621 as 0x5621.
  EXPECT_EQ(job.sourceSize, 0xCDEFu);
  EXPECT_EQ(job.creationTime, 0x0102030405060708ull);
  EXPECT_EQ(job.lastAccessTime, 0x1112131415161718ull);
  EXPECT_EQ(job.lastWriteTime, 0x2122232425262728ull);
  EXPECT_EQ(job.sourceAttributes, 0x5621u);
}

TEST_F(HeaderTest, DecodeOfShortHeaderZeroesNarrowFieldsAndKeepsTheRest) {
  std::vector<uint8_t> h = Encode();
  // The bytes up to the middle of the creation time (offset 617).
  ResetJobState();
  job.creationTime = 0xFFFFFFFFFFFFFFFFull;
  job.lastWriteTime = 77;
  job.sourceAttributes = 99;
  // The creation time starts at 613, so four of its eight bytes are read, 08 07 06 05. They
  // replace the low half, and the high half keeps the FF bytes set above. The last write time is
  // not reached and keeps its 77, but the 16-bit attributes fall to 0 instead of keeping 99.
  TakeHeader(DecodeHeader(h.data() + 8, 617 - 8, HeaderOfJob()));
  EXPECT_EQ(job.segmentCount, 0x1234u);
  EXPECT_STREQ(job.sourceName, "report.doc");
  EXPECT_EQ(job.creationTime, 0xFFFFFFFF05060708ull);
  EXPECT_EQ(job.lastWriteTime, 77u);
  EXPECT_EQ(job.sourceAttributes, 0u);

  ResetJobState();
  job.segmentCount = 5;
  // The missing high byte counts as zero, so 0x1234 is read as 0x34.
  TakeHeader(DecodeHeader(h.data() + 8, 1, HeaderOfJob()));  // only the count's low byte
  EXPECT_EQ(job.segmentCount, 0x34u);
  EXPECT_EQ(job.useDescription, 0u);
}

TEST_F(HeaderTest, TextsWithoutTerminatorEndAtTheField) {
  std::vector<uint8_t> h = Encode();
  std::memset(&h[11], 'd', 300);
  std::memset(&h[311], 'n', 300);
  ResetJobState();
  // The job's buffer is filled without a terminator, so the text ends after 300 characters just if
  // taking the header writes one. Reading accepts all 300 bytes of a field, one more than encoding
  // puts there.
  std::memset(job.description, 'x', sizeof job.description);
  TakeHeader(DecodeHeader(h.data() + 8, kHeaderLength - 8, HeaderOfJob()));
  EXPECT_EQ(std::string(job.description), std::string(300, 'd'));
  EXPECT_EQ(std::string(job.sourceName), std::string(300, 'n'));
}

// A segment count and a source name, with the text of the refusal that they should bring.
struct HeaderCheckCase {
  const char* name;
  uint32_t count;
  const char* sourceName;
  const char* problem;  // nullptr: joinable
};

std::ostream& operator<<(std::ostream& out, const HeaderCheckCase& c) {
  return out << c.name;
}

// 160 bytes of Windows-1252, 320 in UTF-8.
const std::string kLongWindows1252Name(160, '\xE9');

class JoinHeaderCheckTest : public ::testing::TestWithParam<HeaderCheckCase> {};

TEST_P(JoinHeaderCheckTest, RefusesWhatCannotBeJoinedSafely) {
  // Starting from a reset job, the count and the name are the fields that vary between rows.
  ResetJobState();
  job.segmentCount = GetParam().count;
  CopyText(job.sourceName, GetParam().sourceName);
  const char* problem = HeaderProblem(HeaderOfJob());
  if (GetParam().problem) {
    ASSERT_NE(problem, nullptr);
    EXPECT_STREQ(problem, GetParam().problem);
  } else {
    EXPECT_EQ(problem, nullptr) << problem;
  }
}

// Counts from 1 to 9999 pass. Refused names are those that could lead out of the target folder,
// with a separator, a drive's colon or dots alone, and those with control characters, 0x7F among
// them. Spaces and signs such as % and ! are allowed. The long name has 160 bytes and would fit
// the field, but is refused for its 320 bytes in UTF-8. Its row holds a pointer into a string that
// lives as long as the program.
INSTANTIATE_TEST_SUITE_P(
    Headers, JoinHeaderCheckTest,
    ::testing::Values(HeaderCheckCase{"Plain", 3, "report.doc", nullptr},
                      HeaderCheckCase{"MaxCount", 9999, "a", nullptr},
                      HeaderCheckCase{"OddButPlain", 1, "a b%c!.txt", nullptr},
                      HeaderCheckCase{"CountZero", 0, "a", "Invalid segment count"},
                      HeaderCheckCase{"CountTooBig", 10000, "a", "Invalid segment count"},
                      HeaderCheckCase{"Empty", 1, "", "Invalid file name in set"},
                      HeaderCheckCase{"Dot", 1, ".", "Invalid file name in set"},
                      HeaderCheckCase{"DotDot", 1, "..", "Invalid file name in set"},
                      HeaderCheckCase{"Backslash", 1, "..\\evil", "Invalid file name in set"},
                      HeaderCheckCase{"Slash", 1, "../evil", "Invalid file name in set"},
                      HeaderCheckCase{"Drive", 1, "C:evil", "Invalid file name in set"},
                      HeaderCheckCase{"Control", 1, "a\tb", "Invalid file name in set"},
                      HeaderCheckCase{"Delete", 1, "a\x7F", "Invalid file name in set"},
                      HeaderCheckCase{"Windows1252", 1, "\xE9t\xE9.txt", nullptr},
                      HeaderCheckCase{"Windows1252TooLong", 1, kLongWindows1252Name.c_str(),
                                      "File name in set too long"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchTextTest, ThreePiecesOfMyReport) {
  std::string text = BatchText("MyXR", 3, "My Report.doc");
  EXPECT_EQ(text, "Copy /b MyXR0001.vlp+MyXR0002.vlp+MyXR0003.vlp \"My Report.doc\"");
  // 8 for the command, 3 * 12 for the pieces, 2 plus signs, and 16 for the space, the quotes and
  // the name.
  EXPECT_EQ(text.size(), 62u);
}

TEST(BatchTextTest, OnePieceHasNoPlus) {
  std::string text = BatchText("abcd", 1, "abcdef.txt");
  EXPECT_EQ(text, "Copy /b abcd0001.vlp \"abcdef.txt\"");
  EXPECT_EQ(text.size(), 33u);
}

TEST(BatchTextTest, TwelvePiecesHaveElevenPlusSignsAndNoLineEnd) {
  std::string text = BatchText("abcd", 12, "x");
  EXPECT_EQ(std::count(text.begin(), text.end(), '+'), 11);
  EXPECT_NE(text.find("+abcd0012.vlp \"x\""), std::string::npos);
  EXPECT_EQ(text.back(), '"');
  // The last 4 are the space, the two quotes and the x; a line end would make the text longer.
  EXPECT_EQ(text.size(), 8 + 12 * 12 + 11 + 4u);
}

// In a batch file %% stands for one percent sign. The doubling belongs to the text alone: the
// segments on disk keep the single % of their prefix.
TEST(BatchTextTest, PercentIsDoubledForTheCommandInterpreter) {
  EXPECT_EQ(BatchText("50%X", 2, "50% off%.txt"),
            "Copy /b 50%%X0001.vlp+50%%X0002.vlp \"50%% off%%.txt\"");
}

// Unquoted, & would start another command, and a comma or semicolon would split the name in two.
// Each piece gets its own quotes, with the plus sign outside them, where it still joins the
// pieces.
TEST(BatchTextTest, PieceNamesThatWouldChainCommandsAreQuoted) {
  EXPECT_EQ(BatchText("a&b(", 2, "a&b(1).txt"),
            "Copy /b \"a&b(0001.vlp\"+\"a&b(0002.vlp\" \"a&b(1).txt\"");
  EXPECT_EQ(BatchText("a,b;", 1, "a,b;c"), "Copy /b \"a,b;0001.vlp\" \"a,b;c\"");
}

}  // namespace
