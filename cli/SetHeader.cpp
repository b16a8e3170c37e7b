/*
 * Gets from one typed segment name to the description of its whole set. SegmentPathFromConsole
 * converts and checks the name, the base is cut from it, and the first segment is then looked up
 * and read, whichever segment was typed. ReadSetHeader fills the result in two stages: the path
 * and base before reading, the header's details only after every check has passed. A failure in
 * between therefore leaves the later fields as the caller passed them.
 */
#include "cli/SetHeader.h"

#include <cstring>

#include "cli/ConsoleText.h"
#include "cli/SegmentSearch.h"
#include "engine/BatchFile.h"
#include "engine/FirstSegment.h"
#include "engine/SegmentFormat.h"
#include "engine/SegmentHeader.h"
#include "engine/SetLimits.h"
#include "engine/Text.h"
#include "platform/Console.h"
#include "platform/Files.h"

namespace {

// The last 8 characters must be four digits and ".vlp" (any case), so that the base is
// certain; the window only looks at the extension.
bool IsSegmentName(const std::string& path) {
  // With "<=", a bare "0001.vlp" is refused: its eight characters are all number and extension,
  // which leaves an empty base.
  if (path.size() <= kNumberAndExtension) return false;
  size_t at = path.size() - kNumberAndExtension;
  for (size_t i = 0; i < 4; ++i)
    if (path[at + i] < '0' || path[at + i] > '9') return false;
  std::string extension = path.substr(at + 4);
  // Only this copy is lowered; the path keeps its letter case for the lookups.
  LowerText(extension.data());
  return extension == kSegmentExtension;
}

}  // namespace

bool SegmentPathFromConsole(const std::string& typed, std::string* path, std::string* error) {
  if (!platform::ProgramPathFromConsole(typed, path)) {
    *error = "the segment's name holds a backslash, which the program cannot name: " + typed;
    return false;
  }
  if (!IsSegmentName(*path)) {
    *error = Quoted(*path) + " is not a segment: its name must end in four digits and .vlp";
    return false;
  }
  // The subtraction cannot wrap below zero, because IsSegmentName has already refused any path
  // this short.
  if (path->size() - kNumberAndExtension > kLongestSetBase) {
    *error = "the segment's path is too long: " + Quoted(*path);
    return false;
  }
  return true;
}

bool ReadSetHeader(const std::string& typed, InspectedSet* set, std::string* error) {
  // Cleared first, so that a reused `set` does not report an earlier call's raw piece.
  set->headerlessFirst.clear();
  std::string path;
  if (!SegmentPathFromConsole(typed, &path, error)) return false;
  const std::string base = path.substr(0, path.size() - kNumberAndExtension);
  set->chosenPath = path;
  set->base = base;
  // Typing segment 3 of a set leads here too: the base plus number 1 names the file to read, which
  // may be found in another folder than the typed one.
  const std::string first = FindSegment(SegmentPath(base, 1));
  const FirstSegment read = ReadFirstSegment(first, SegmentHeader());
  switch (read.status) {
    case FirstSegmentStatus::CannotOpen:
      // "Cannot find" only for a file that is not there; a locked one, a pipe or a file without
      // access is there, and the system's reason says what is wrong with it.
      *error =
          (read.error.kind == platform::ErrorKind::NotFound ? "cannot find first file! "
                                                            : "cannot open the first segment ") +
          Quoted(first) + ": " + read.error.message;
      return false;
    case FirstSegmentStatus::CannotRead:
      *error = "cannot read " + Quoted(first) + ": " + read.error.message;
      return false;
    case FirstSegmentStatus::NotASet:
      set->headerlessFirst = first;
      *error = Quoted(first) + " is not the first segment of a Vlip set (it does not begin with " +
               kMagic + " or " + kSealedMagic + "); raw pieces are rebuilt by their " +
               kBatchFileName;
      return false;
    case FirstSegmentStatus::LaterKind:
      *error = Quoted(first) +
               " is the first segment of a kind of set that a later version of Vlip makes; this "
               "version cannot read it";
      return false;
    case FirstSegmentStatus::Read:
      break;
  }
  // The two kinds of set begin with heads of their own lengths, so the kind must be known before
  // the bytes read can be judged too few.
  const uint32_t head = read.kind == SetKind::Sealed ? kSealedHeadLength : kHeaderLength;
  if (read.headerBytes < head) {
    *error = "the first segment " + Quoted(first) +
             " is cut short: " + std::to_string(read.headerBytes) +
             " bytes, where its header alone has " + std::to_string(head);
    return false;
  }
  // A null result means that the header is usable; this comes before its segment count is used to
  // list the files.
  if (const char* problem = HeaderProblem(read.header)) {
    *error = "the header of " + Quoted(first) + " cannot be used: " + problem;
    return false;
  }
  set->firstSegment = first;
  set->header = read.header;
  set->kind = read.kind;
  set->variant = SetVariantText(read);
  set->sealedProblem = read.sealedProblem;
  set->sourceName = RestoredNameOf(read.header);
  set->files = SetFilesOfBase(base, read.header.segmentCount, SetVariant::Headers);
  return true;
}
