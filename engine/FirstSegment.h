// Reading a set's first segment: the one sequence (open, read, check the magic, decode) that
// inspection, `vlip info` and `vlip join` share, and the texts of a header as the program
// handles them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/SealedFormat.h"
#include "engine/SegmentHeader.h"
#include "platform/Files.h"

enum class FirstSegmentStatus {
  Read,        // a set's magic matched and `header` holds what the file holds
  CannotOpen,  // the file cannot be opened (missing, locked, not a file)
  CannotRead,  // a read failed
  NotASet,     // shorter than the magic, or another magic: a raw piece or another file
  LaterKind,   // "VLIP" and four characters that name no kind of set this version reads
};

// What a set is, as its first segment says.
enum class SetKind {
  Plain13,  // "VLIP1302": plain, or enciphered with the 1.3 cipher, which nothing records
  Sealed,   // "VLIPSEAL": enciphered and authenticated (SealedFormat.h)
};

struct FirstSegment {
  FirstSegmentStatus status = FirstSegmentStatus::CannotOpen;
  SetKind kind = SetKind::Plain13;  // for Read
  SegmentHeader header;
  // Bytes of the head (the 639 of the header; a sealed set's 689 with its record) that the file
  // holds; fewer when it is cut short.
  uint32_t headerBytes = 0;
  // A sealed set's head, and why it cannot be opened (DecodeSealedHead), or nullptr.
  SealedHead sealedHead;
  const char* sealedProblem = nullptr;
  platform::OsError error;  // for CannotOpen and CannotRead
};

// Reads the first segment at `path` and decodes its header over `start` (see DecodeHeader:
// fields that a cut header does not reach keep start's values). The header is not checked:
// HeaderProblem (and, for a sealed set, `sealedProblem`) says whether it can be joined.
FirstSegment ReadFirstSegment(const std::string& path, const SegmentHeader& start);

// What the windows say of a first segment of LaterKind.
constexpr char kLaterKindOfSet[] = "Set made by a later version of Vlip";

// How a user is told what a set is: SealedVariantText for a sealed set (its record's cipher and
// cost), "1.3 cipher or plain" for a set with headers of the plain kind (nothing in it says
// whether the 1.3 cipher was used), "plain" for raw pieces.
std::string SetVariantText(const FirstSegment& first);
constexpr char kRawPiecesVariant[] = "plain";

// The name of the file that a set with `header` restores, in UTF-8: texts of earlier Windows
// versions are Windows-1252 (see Utf8OfStoredText). HeaderProblem refuses a name that this
// makes longer than a name may be.
std::string RestoredNameOf(const SegmentHeader& header);
// The longest description, in bytes, that the program shows of a set: the windows' field holds
// 310 bytes. A Windows-1252 description can be longer in UTF-8 than its 299 bytes in the header.
constexpr size_t kLongestShownDescription = 309;

// The header's description in UTF-8, cut between whole characters to at most `limit` bytes.
std::string DescriptionOf(const SegmentHeader& header, size_t limit = kLongestShownDescription);
