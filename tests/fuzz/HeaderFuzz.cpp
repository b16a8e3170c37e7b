// Fuzz target: a first segment of any length and content, read into the job state by the
// inspection of a later segment of its set (as when the user opens abcd0003.VLP).
//
// Checked against a reading of the header written here from the format alone:
// - a file without a set's magic changes nothing, and gives a notice only when it begins with
//   "VLIP" (a kind of set of a later version);
// - a sealed set ("VLIPSEAL") is accepted as a set of the plain kind is, when its head also
//   decodes (DecodeSealedHead), and then ticks Encrypt for the join;
// - a header that is accepted puts exactly its fields into the job (the bytes the file holds
//   over the previous values, texts cut at the 300-byte field and read as UTF-8, or as the
//   Windows-1252 of earlier versions when they are not UTF-8), gives join mode, and names a
//   restored file that cannot leave the output folder;
// - a header that is refused (count 0 or above 9999, a name that is not a plain file name)
//   is reported and leaves the previous inspection whole (so is a Windows-1252 name that grows
//   past the field in UTF-8);
// - every text of the job stays terminated inside its buffer.
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/SealedFormat.h"
#include "engine/Text.h"
#include "engine/Utf8.h"
#include "engine/Windows1252.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/MemoryView.h"
#include "ui/Inspection.h"
#include "ui/JobState.h"

namespace {

constexpr size_t kField = 300;

bool Terminated(const char* buffer, size_t capacity) {
  return std::memchr(buffer, '\0', capacity) != nullptr;
}

// The header fields as the reader must leave them: the file's bytes over `previous`.
struct Expected {
  uint32_t count, flag, size, attributes;
  uint64_t creation, lastAccess, lastWrite;
  std::string description, name;
};

struct Bytes {
  const uint8_t* data;
  size_t size;
  bool Has(size_t offset) const { return offset < size; }
  uint32_t Narrow(size_t offset, size_t width) const {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i)
      if (Has(offset + i)) value |= uint32_t{data[offset + i]} << (8 * i);
    return value;
  }
  uint64_t Stamp(size_t offset, uint64_t previous) const {
    for (size_t i = 0; i < 8; ++i) {
      if (!Has(offset + i)) continue;
      previous &= ~(uint64_t{0xFF} << (8 * i));
      previous |= uint64_t{data[offset + i]} << (8 * i);
    }
    return previous;
  }
  std::string Text(size_t offset, const char* previous) const {
    char field[kField + 1] = {};
    std::strncpy(field, previous, kField);
    for (size_t i = 0; i < kField && Has(offset + i); ++i)
      field[i] = static_cast<char>(data[offset + i]);
    return field;
  }
};

// A header text as the job holds it. The conversion itself is checked by the text tables; here
// only which bytes it is given and where the result may be cut.
std::string StoredText(const std::string& field, size_t capacity) {
  const std::string text = Utf8OfStoredText(field);
  return text.substr(0, WholeCharacterLength(text, capacity - 1));
}

bool PlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
  return true;
}

void SetPreviousInspection() {
  job.segmentCount = 5;
  job.useDescription = 1;
  CopyText(job.description, "the previous set");
  CopyText(job.sourceName, "previous.bin");
  CopyText(job.segmentBase, "C:\\previous\\prev");
  job.sourceSize = 77;
  job.creationTime = 0x0102030405060708;
  job.lastAccessTime = 0x1112131415161718;
  job.lastWriteTime = 0x2122232425262728;
  job.sourceAttributes = 0x21;
  job.splitting = 0;
  job.sourceReady = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartInput();
  const std::string folder = FuzzFolder() + "/set";
  std::filesystem::create_directory(folder);
  WriteFileBytes(folder + "/abcd0001.vlp", data, size);
  SetPreviousInspection();
  CopyText(job.sourcePath, ProgramPathOf(folder + "/abcd0003.VLP").c_str());

  const Bytes file{data, size};
  Expected expected{file.Narrow(8, 2),
                    file.Narrow(10, 1),
                    file.Narrow(611, 2),
                    file.Narrow(637, 2),
                    file.Stamp(613, job.creationTime),
                    file.Stamp(621, job.lastAccessTime),
                    file.Stamp(629, job.lastWriteTime),
                    StoredText(file.Text(11, job.description), sizeof job.description),
                    Utf8OfStoredText(file.Text(311, job.sourceName))};
  const bool magic = size >= 8 && std::memcmp(data, "VLIP1302", 8) == 0;
  const bool sealed = size >= 8 && std::memcmp(data, "VLIPSEAL", 8) == 0;
  const bool stem = size >= 8 && std::memcmp(data, "VLIP", 4) == 0;  // any kind of set
  SealedHead head;
  const bool headOpens = sealed && DecodeSealedHead(data, size, &head) == nullptr;
  const bool accepted = (magic || headOpens) && expected.count >= 1 && expected.count <= 9999 &&
                        PlainName(expected.name) && expected.name.size() <= kField;

  MemoryView view;
  InspectSource(view);

  Require(Terminated(job.description, sizeof job.description), "description unterminated");
  Require(Terminated(job.sourceName, sizeof job.sourceName), "source name unterminated");
  Require(Terminated(job.segmentBase, sizeof job.segmentBase), "segment base unterminated");
  if (accepted) {
    Require(view.messagesShown.empty(), "an accepted header gave a notice");
    Require(job.splitting == 0 && job.sourceReady == 1, "an accepted header gave no join");
    Require(job.segmentBase == ProgramPathOf(folder + "/abcd"), "wrong base");
    Require(job.segmentCount == expected.count, "count");
    Require(job.useDescription == expected.flag, "description flag");
    Require(job.sourceSize == expected.size, "size");
    Require(job.sourceAttributes == expected.attributes, "attributes");
    Require(job.creationTime == expected.creation, "creation time");
    Require(job.lastAccessTime == expected.lastAccess, "last-access time");
    Require(job.lastWriteTime == expected.lastWrite, "last-write time");
    Require(job.description == expected.description, "description");
    Require(job.sourceName == expected.name, "source name");
    Require(PlainName(job.sourceName), "a name that leaves the output folder was accepted");
    Require(job.sealedSet == (sealed ? 1u : 0u) && (!sealed || job.encrypt == 1),
            "a sealed set does not tick Encrypt, or another set does");
  } else {
    // Refused or not a set: the previous inspection stands as it was.
    Require(view.messagesShown.size() == (stem ? 1u : 0u), "notice count");
    Require(job.splitting == 0 && job.sourceReady == 1, "mode changed");
    Require(std::strcmp(job.segmentBase, "C:\\previous\\prev") == 0, "base changed");
    Require(job.segmentCount == 5 && job.sourceSize == 77 && job.sourceAttributes == 0x21,
            "narrow fields changed");
    Require(std::strcmp(job.description, "the previous set") == 0, "description changed");
    Require(std::strcmp(job.sourceName, "previous.bin") == 0, "name changed");
    Require(job.lastWriteTime == 0x2122232425262728, "time changed");
  }
  return 0;
}
