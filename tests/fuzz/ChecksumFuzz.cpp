// Fuzz target: the reading of a checksum file. The first byte chooses the set (1 to 4 segments,
// a plain source name or one that must be escaped); the rest is the file's text.
//
// Checked:
// - the file is either accepted or refused with a problem to show;
// - an accepted file has exactly one line per file of the set, and what was read, written
//   again in the program's own form and read back, gives the same digests;
// - the program's own file for digests taken from the input is always accepted as written.
#include <string>

#include "engine/ChecksumFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

struct Set {
  const char* prefix;
  const char* sourceName;
};

const Set kSets[] = {{"repo", "report.doc"}, {"a\\bX", "a\\b\nc"}};

bool SameDigests(const SetDigests& a, const SetDigests& b) {
  return a.segments == b.segments && a.source == b.source;
}

size_t LineCount(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t count = 1 + (data[0] & 3);
  const Set& set = kSets[(data[0] >> 2) & 1];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  SetDigests read;
  std::string problem;
  if (ParseChecksumText(text, set.prefix, set.sourceName, count, &read, &problem)) {
    Require(problem.empty(), "an accepted file gave a problem");
    Require(read.segments.size() == count, "wrong number of segment digests");
    Require(LineCount(text) == count + 1, "accepted a file with lines beyond the set's");
    SetDigests again;
    std::string written = ChecksumText(set.prefix, set.sourceName, read);
    Require(ParseChecksumText(written, set.prefix, set.sourceName, count, &again, &problem),
            "the program's own file was refused");
    Require(SameDigests(read, again), "digests changed on the way round");
  } else {
    Require(!problem.empty(), "a refused file gave no problem");
  }

  // Digests from the input's bytes, written as a split writes them, are read back unchanged.
  SetDigests made;
  made.segments.resize(count);
  size_t at = 1;
  auto fill = [&](platform::Sha256Digest& digest) {
    for (uint8_t& byte : digest) byte = at < size ? data[at++] : 0;
  };
  fill(made.source);
  for (auto& digest : made.segments) fill(digest);
  SetDigests back;
  Require(ParseChecksumText(ChecksumText(set.prefix, set.sourceName, made), set.prefix,
                            set.sourceName, count, &back, &problem),
          "a written file was refused");
  Require(SameDigests(made, back), "a written file was read back wrong");
  return 0;
}
