// Sealed sets on disk for the tests: the cost that in-process tests seal new sets with, and the
// tamper table that the engine's join and `vlip join` are both put through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Argon2.h"

// A cost that derives at once, for the tests that are not about the cost (TempFolderTest seals
// with it); the program's own default is never lowered.
constexpr platform::Argon2Cost kQuickSealedCost{64, 1, 1};

// The set of the tamper table: data.bin, split with kTamperString into segments of
// kTamperSegmentKilobytes, four of them: three of two whole chunks and a last one of a whole
// chunk and a short one.
constexpr uint32_t kTamperSegmentKilobytes = 128;
constexpr size_t kTamperSourceSize = 3 * 131072 + 65536 + 2320;
constexpr char kTamperString[] = "correct horse battery staple";
constexpr uint32_t kTamperSegments = 4;

struct Tampering {
  const char* name;
  // Changes the set in the folder `set` (POSIX path); the folder `other` holds a second set
  // split from the same source with the same string.
  std::function<void(const std::string& set, const std::string& other)> change;
  const char* string;     // what the join is given
  const char* what;       // the join's refusal
  uint32_t segment;       // the segment that it names; 0: none
  bool otherSet = false;  // the change takes a segment of another set
};

std::ostream& operator<<(std::ostream& out, const Tampering& tampering);

// Every change of the table: a changed byte in the header, the record, a chunk, a tag or a magic;
// segments swapped, duplicated or from another set; a last segment cut, without its last chunk
// or grown; a wrong string and an empty one.
const std::vector<Tampering>& Tamperings();

// The name of segment `number` of the table's set ("data0002.vlp").
std::string TamperSegmentName(uint32_t number);
