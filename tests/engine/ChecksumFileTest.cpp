// The checksum file: what a split writes, and the strict reading of what a join finds.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/ChecksumFile.h"

using platform::Sha256Digest;

namespace {

// A digest whose bytes all hold `value`.
Sha256Digest Filled(uint8_t value) {
  Sha256Digest digest;
  digest.fill(value);
  return digest;
}

// Each digest has its own fill byte, so a swapped or repeated segment changes the text. 0xAB also
// shows the case of the hex letters, and 0x01 shows that a leading zero is kept.
SetDigests ThreeSegments() {
  SetDigests digests;
  digests.segments = {Filled(0x01), Filled(0xAB), Filled(0xFF)};
  digests.source = Filled(0x5C);
  return digests;
}

// The expected lines get their hex from DigestText, the same function that other tests here
// compare against, so a fault in it would not show through this helper alone.
std::string Hex(uint8_t value) {
  return DigestText(Filled(value));
}

TEST(ChecksumFileTest, WritesSha256sumLinesSegmentsFirstThenTheSource) {
  EXPECT_EQ(ChecksumPath("repo"), "repo.sha256");
  std::string text = ChecksumText("repo", "report.doc", ThreeSegments());
  // Segment names are the prefix, a four-digit number counted from 1 and ".vlp". The source keeps
  // its full name, and two spaces separate digest from name.
  EXPECT_EQ(text, Hex(0x01) + "  repo0001.vlp\n" + Hex(0xAB) + "  repo0002.vlp\n" + Hex(0xFF) +
                      "  repo0003.vlp\n" + Hex(0x5C) + "  report.doc\n");
  // Spelled out by hand because the expectation above builds its digests through DigestText: this
  // line pins lowercase hex, 64 digits for 32 bytes.
  EXPECT_EQ(Hex(0xAB), "abababababababababababababababababababababababababababababababab");

  SetDigests read;
  std::string problem;
  // ASSERT rather than EXPECT, since the digests compared below mean nothing if the parse failed.
  ASSERT_TRUE(ParseChecksumText(text, "repo", "report.doc", 3, &read, &problem)) << problem;
  EXPECT_EQ(read.segments, ThreeSegments().segments);
  EXPECT_EQ(read.source, ThreeSegments().source);
}

// A name with a backslash or a line end is escaped as sha256sum does, and read back whole.
TEST(ChecksumFileTest, EscapesNamesThatSha256sumEscapes) {
  SetDigests digests;
  digests.segments = {Filled(0x01)};
  digests.source = Filled(0x02);
  std::string text = ChecksumText("a\\bX", "a\\b\nc", digests);
  // A backslash before the digest marks a line whose name is escaped. In the name, a backslash is
  // doubled and a line feed becomes a backslash and "n", so the source still takes one line. The
  // prefix "a\bX" needs the mark too, as its backslash ends up in the segment's name.
  EXPECT_EQ(text, "\\" + Hex(0x01) + "  a\\\\bX0001.vlp\n\\" + Hex(0x02) + "  a\\\\b\\nc\n");
  SetDigests read;
  std::string problem;
  ASSERT_TRUE(ParseChecksumText(text, "a\\bX", "a\\b\nc", 1, &read, &problem)) << problem;
  EXPECT_EQ(read.source, Filled(0x02));
}

struct ParseCase {
  const char* name;
  std::string text;     // the checksum file of a 2-segment set of report.doc
  const char* problem;  // nullptr: accepted
};

// Names the case in test output instead of dumping its digests.
std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
  return out << c.name;
}

class ChecksumParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ChecksumParseTest, AcceptsOnlyTheSetsLines) {
  SetDigests read;
  std::string problem;
  bool ok = ParseChecksumText(GetParam().text, "repo", "report.doc", 2, &read, &problem);
  // A null problem means the text must be accepted; otherwise the message must match in full,
  // including the line number it gives.
  if (!GetParam().problem) {
    ASSERT_TRUE(ok) << problem;
    // Digests are placed by the name on their line, not by its position: "AnyOrder" lists the
    // source first and segment 2 before segment 1, and must give the same result.
    EXPECT_EQ(read.segments[0], Filled(0x11));
    EXPECT_EQ(read.segments[1], Filled(0x22));
    EXPECT_EQ(read.source, Filled(0x33));
  } else {
    EXPECT_FALSE(ok);
    EXPECT_EQ(problem, GetParam().problem);
  }
}

// These fill bytes are the ones the accepting branch of the test expects, so a new accepted case
// has to use the same three.
const std::string kOne = Hex(0x11) + "  repo0001.vlp\n";
const std::string kTwo = Hex(0x22) + "  repo0002.vlp\n";
const std::string kSource = Hex(0x33) + "  report.doc\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, ChecksumParseTest,
    testing::Values(
        ParseCase{"AsWritten", kOne + kTwo + kSource, nullptr},
        ParseCase{"AnyOrder", kSource + kTwo + kOne, nullptr},
        ParseCase{"NoLastLineEnd", kOne + kTwo + Hex(0x33) + "  report.doc", nullptr},
        ParseCase{"CrLfLineEnds",
                  Hex(0x11) + "  repo0001.vlp\r\n" + Hex(0x22) + "  repo0002.vlp\r\n" + Hex(0x33) +
                      "  report.doc\r\n",
                  nullptr},
        ParseCase{
            "BinaryMarkUpperHexOtherCase",
            std::string(64, '1') + " *REPO0001.VLP\n" + kTwo +
                "3333333333333333333333333333333333333333333333333333333333333333  Report.DOC\n",
            nullptr},
        ParseCase{"Empty", "", "it has no line for repo0001.vlp"},
        ParseCase{"SourceMissing", kOne + kTwo, "it has no line for report.doc"},
        ParseCase{"SegmentMissing", kOne + kSource, "it has no line for repo0002.vlp"},
        ParseCase{"OtherFile", kOne + kTwo + kSource + Hex(0x44) + "  repo0003.vlp\n",
                  "line 4 names a file that is not the set's"},
        ParseCase{"Twice", kOne + kOne + kTwo + kSource, "line 2 names a file a second time"},
        ParseCase{"BlankLine", kOne + "\n" + kTwo + kSource, "line 2 is not a SHA-256 line"},
        ParseCase{"ShortDigest", std::string(63, '1') + "  repo0001.vlp\n" + kTwo + kSource,
                  "line 1 is not a SHA-256 line"},
        ParseCase{"NotHex", std::string(63, '1') + "g  repo0001.vlp\n" + kTwo + kSource,
                  "line 1 is not a SHA-256 line"},
        ParseCase{"OneSpace", kOne + Hex(0x22) + " repo0002.vlp\n" + kSource,
                  "line 2 is not a SHA-256 line"},
        ParseCase{"NoName", kOne + kTwo + Hex(0x33) + "  \n", "line 3 is not a SHA-256 line"},
        ParseCase{"TaggedFormat", "SHA256 (repo0001.vlp) = " + Hex(0x11) + "\n",
                  "line 1 is not a SHA-256 line"},
        ParseCase{"BadEscape", kOne + kTwo + "\\" + Hex(0x33) + "  report\\x.doc\n",
                  "line 3 is not a SHA-256 line"},
        ParseCase{"TooLarge", std::string(kMaxChecksumFileSize + 1, '\n'),
                  "it is larger than the checksum file of any set"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// A set of raw pieces has no header: its checksum file's lines tell how many pieces it has (the
// lines that name one of the prefix's, in any case) and what they make (the one other line).
TEST(ChecksumFileTest, RawSetIsToldByItsLines) {
  uint32_t count = 0;
  std::string name;
  std::string problem;
  // The source's line comes first here, so the count cannot depend on the pieces leading the file.
  ASSERT_TRUE(RawSetOfChecksumText(kSource + kTwo + kOne, "repo", &count, &name, &problem));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(name, "report.doc");
  // The same variables are passed again: count must drop from 2 to 1, so it is set afresh by each
  // call, not added to.
  ASSERT_TRUE(RawSetOfChecksumText(Hex(0x11) + "  REPO0001.VLP\n" + kSource, "repo", &count, &name,
                                   &problem));
  EXPECT_EQ(count, 1u);

  const struct {
    std::string text;
    const char* problem;
  } refused[] = {
      {kOne + kSource + Hex(0x44) + "  other.doc\n", "line 3 names a second file that is no piece"},
      {kOne + kTwo, "it does not name the pieces of a set and the file that they make"},
      {kSource, "it does not name the pieces of a set and the file that they make"},
      {kOne + "not a line\n", "line 2 is not a SHA-256 line"},
  };
  for (const auto& c : refused) {
    // These cases have no names, so the text itself is printed to identify the one that failed.
    EXPECT_FALSE(RawSetOfChecksumText(c.text, "repo", &count, &name, &problem)) << c.text;
    EXPECT_EQ(problem, c.problem);
  }
}

}  // namespace
