/*
 * Turns a set's SHA-256 digests into sha256sum text and reads such text back, strictly enough that
 * a wrong, repeated or absent line is refused with a reason. Writing goes from ChecksumText
 * through Line. Both readers first run the whole text through ParseLines, then match names by
 * ChecksumNameKey. RawSetOfChecksumText finds the piece count and source name when nothing else
 * gives them, and ParseChecksumText needs those values to check and store each digest. No state is
 * kept between calls.
 */
#include "engine/ChecksumFile.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/SegmentFormat.h"
#include "engine/Text.h"

using platform::kSha256Size;
using platform::Sha256Digest;

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A name with a backslash or line feed gets a leading backslash on the whole line, which tells
// ParseLine to undo the escapes. The name a\b is thus written as a\\b.
std::string Line(const Sha256Digest& digest, const std::string& name) {
  if (name.find_first_of("\\\n") == std::string::npos)
    return DigestText(digest) + "  " + name + "\n";
  std::string escaped;
  for (char c : name) {
    if (c == '\\')
      escaped += "\\\\";
    else if (c == '\n')
      escaped += "\\n";
    else
      escaped += c;
  }
  return "\\" + DigestText(digest) + "  " + escaped + "\n";
}

// One line without its line end: the digest and the name, unescaped. False when it is not a
// sha256sum line.
bool ParseLine(std::string line, Sha256Digest* digest, std::string* name) {
  bool escaped = !line.empty() && line[0] == '\\';
  // With the mark removed, the digest starts at index 0 in both forms, so one set of offsets
  // serves below.
  if (escaped) line.erase(0, 1);
  const size_t hexLength = 2 * kSha256Size;
  // The shortest line is 64 hex digits, two separator characters and one name character, 67 in
  // all. The size is tested first so that the indexing after it stays in range.
  if (line.size() < hexLength + 3 || line[hexLength] != ' ' ||
      (line[hexLength + 1] != ' ' && line[hexLength + 1] != '*'))
    return false;
  for (size_t i = 0; i < kSha256Size; ++i) {
    int high = HexValue(line[2 * i]);
    int low = HexValue(line[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    (*digest)[i] = static_cast<uint8_t>(high << 4 | low);
  }
  std::string raw = line.substr(hexLength + 2);
  // Without the mark a backslash is an ordinary character of the name and is kept as it stands.
  if (!escaped) {
    *name = raw;
    return true;
  }
  name->clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      *name += raw[i];
      continue;
    }
    // Steps on to the character after the backslash; a backslash that ends the name escapes
    // nothing, so the line is refused.
    if (++i == raw.size()) return false;
    if (raw[i] == '\\')
      *name += '\\';
    else if (raw[i] == 'n')
      *name += '\n';
    else
      return false;
  }
  return true;
}

struct ParsedLine {
  Sha256Digest digest;
  std::string name;
};

// Every line of `text` (LF or CR LF ends, the last one may be missing), parsed. False, with
// `problem`, when one is not a sha256sum line or the text is too large for any set's file.
bool ParseLines(const std::string& text, std::vector<ParsedLine>* lines, std::string* problem) {
  if (text.size() > kMaxChecksumFileSize) {
    *problem = kChecksumFileTooLarge;
    return false;
  }
  lines->clear();
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // When the last line has no line feed, end is the text's size and this moves past it, which
    // ends the loop. A blank line in between is not skipped: ParseLine refuses it.
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ParsedLine parsed;
    if (!ParseLine(line, &parsed.digest, &parsed.name)) {
      *problem = "line " + std::to_string(lines->size() + 1) + " is not a SHA-256 line";
      return false;
    }
    lines->push_back(std::move(parsed));
  }
  return true;
}

}  // namespace

std::string ChecksumPath(const std::string& setBase) {
  return NameBesideSet(setBase, kChecksumExtension);
}

std::vector<std::string> ChecksumPaths(const std::string& setBase) {
  std::vector<std::string> paths = {ChecksumPath(setBase)};
  std::string earlier = setBase + kChecksumExtension;
  if (earlier != paths[0]) paths.push_back(earlier);
  return paths;
}

std::string ChecksumNameKey(std::string name) {
  LowerText(&name[0]);
  return name;
}

std::string DigestText(const Sha256Digest& digest) {
  std::string text;
  text.reserve(2 * kSha256Size);
  for (uint8_t byte : digest) {
    // The high four bits come first, so the byte 0xA7 gives "a7".
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xF];
  }
  return text;
}

std::string ChecksumText(const std::string& prefix, const char* sourceName,
                         const SetDigests& digests) {
  std::string text;
  for (size_t i = 0; i < digests.segments.size(); ++i) {
    text += Line(digests.segments[i], SegmentName(prefix, static_cast<uint32_t>(i + 1)));
  }
  return sourceName ? text + Line(digests.source, sourceName) : text;
}

bool RawSetOfChecksumText(const std::string& text, const std::string& prefix, uint32_t* count,
                          std::string* sourceName, std::string* problem) {
  std::vector<ParsedLine> lines;
  if (!ParseLines(text, &lines, problem)) return false;
  const std::string lead = ChecksumNameKey(prefix);
  const size_t digits = lead.size();
  *count = 0;
  // An empty name means that no source has been seen yet; ParseLine never yields an empty name, so
  // the two cannot be confused.
  sourceName->clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string key = ChecksumNameKey(lines[i].name);
    // The digit search starts after the prefix, so digits within the prefix do not count. For the
    // prefix "repo" the first non-digit from index 4 must be at index 8, which means exactly four
    // digits.
    const bool piece = key.size() == digits + kNumberAndExtension &&
                       key.compare(0, digits, lead) == 0 &&
                       key.find_first_not_of("0123456789", digits) == digits + 4 &&
                       key.compare(digits + 4, std::string::npos, kSegmentExtension) == 0;
    if (piece) {
      // Lines are counted, not checked for repeats: piece 1 named twice gives 2, and
      // ParseChecksumText with that count then refuses the second line.
      ++*count;
    } else if (sourceName->empty()) {
      *sourceName = lines[i].name;
    } else {
      *problem = "line " + std::to_string(i + 1) + " names a second file that is no piece";
      return false;
    }
  }
  if (*count == 0 || *count > kMaxSegmentCount || sourceName->empty()) {
    *problem = "it does not name the pieces of a set and the file that they make";
    return false;
  }
  return true;
}

bool ParseChecksumText(const std::string& text, const std::string& prefix, const char* sourceName,
                       uint32_t segmentCount, SetDigests* digests, std::string* problem) {
  // Where each of the set's names goes: segments 0 to count - 1, the source at count.
  std::map<std::string, uint32_t> slots;
  for (uint32_t i = 1; i <= segmentCount; ++i)
    slots[ChecksumNameKey(SegmentName(prefix, i))] = i - 1;
  if (sourceName) {
    std::string source = ChecksumNameKey(sourceName);
    // Sharing a key would let the source take over the segment's slot in the map, and that segment
    // could no longer be matched.
    if (slots.count(source)) {
      *problem = "the file's name is also a segment's";
      return false;
    }
    slots[source] = segmentCount;
  }
  // Without a source line, its slot counts as seen.
  std::vector<bool> seen(segmentCount + 1, false);
  if (!sourceName) seen[segmentCount] = true;
  // Sized before any line is read, since lines may come in any order and are stored by slot. A
  // later failure can leave some digests filled in, so they count only when the result is true.
  digests->segments.assign(segmentCount, Sha256Digest{});

  std::vector<ParsedLine> lines;
  if (!ParseLines(text, &lines, problem)) return false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string lineNumber = std::to_string(i + 1);
    auto slot = slots.find(ChecksumNameKey(lines[i].name));
    if (slot == slots.end()) {
      *problem = "line " + lineNumber + " names a file that is not the set's";
      return false;
    }
    if (seen[slot->second]) {
      *problem = "line " + lineNumber + " names a file a second time";
      return false;
    }
    seen[slot->second] = true;
    if (slot->second == segmentCount)
      digests->source = lines[i].digest;
    else
      digests->segments[slot->second] = lines[i].digest;
  }
  // Each accepted line filled a different slot, so if all are seen here, every name had exactly
  // one line.
  for (uint32_t i = 0; i <= segmentCount; ++i) {
    if (seen[i]) continue;
    // The source slot is reached only with a non-null sourceName, because a null one had its slot
    // marked as seen beforehand.
    std::string missing = i == segmentCount ? std::string(sourceName) : SegmentName(prefix, i + 1);
    *problem = "it has no line for " + missing;
    return false;
  }
  return true;
}
