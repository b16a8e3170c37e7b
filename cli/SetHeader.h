// Reading a set's header for a join, `vlip verify` or `vlip info`, as the window's inspection
// reads it.
#pragma once

#include <string>
#include <vector>

#include "engine/FirstSegment.h"
#include "engine/SegmentHeader.h"
#include "engine/SetFiles.h"

// A set as the command line names it.
struct InspectedSet {
  std::string chosenPath;      // the segment named, in the program's spelling
  std::string base;            // its path less its number and ".vlp"
  std::string firstSegment;    // where the first segment was found
  SegmentHeader header;        // the first segment's
  std::string sourceName;      // of the file that the set restores, in UTF-8
  std::vector<SetFile> files;  // the set's files, where the set's rule puts them
  SetKind kind = SetKind::Plain13;
  std::string variant;  // what the set is, in words (SetVariantText)
  // A sealed set that this version cannot open (a later record, a cost beyond the bounds): why.
  // Its header is readable all the same, and its segments can be verified.
  const char* sealedProblem = nullptr;
  // Set when ReadSetHeader fails because the first segment holds no set's magic (a raw piece,
  // perhaps): where it was found. `chosenPath` and `base` are filled in then too.
  std::string headerlessFirst;
};

// The segment `typed` (a path as typed) in the program's spelling, checked to name a segment
// (its name ends in four digits and ".vlp", in any case) whose base a job can hold. False, with
// `error` saying why in one line, when it does not.
bool SegmentPathFromConsole(const std::string& typed, std::string* path, std::string* error);

// Finds the first segment of the set that the segment `typed` (a path as typed) belongs to,
// checks its magic and header and gives the set in `*set`. False, with `error` saying why in one
// line, when that fails: no set, a set of a kind that a later version makes, a header that is cut
// short or cannot be joined, or a first segment without a header (`set->headerlessFirst`).
bool ReadSetHeader(const std::string& typed, InspectedSet* set, std::string* error);
