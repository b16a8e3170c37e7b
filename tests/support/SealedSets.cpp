/*
 * Builds a table of damaged sealed sets, each case pairing a change to the segment files with the
 * refusal expected from the join. Most changes flip one byte through Flip; the others rename, copy
 * or resize whole segments. The table is built once and its functions receive the folders only
 * when called, so it serves many sets. They alter the files in place, so each case needs a fresh
 * set.
 */
#include "tests/support/SealedSets.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/SealedCipher.h"
#include "engine/SealedFormat.h"

namespace {

constexpr uint64_t kRecord = kHeaderLength;  // where the encryption record starts

std::string SegmentFile(const std::string& set, uint32_t number) {
  return set + "/" + TamperSegmentName(number);
}

// A file that cannot be opened reads as empty, which makes the checked access in Flip throw.
std::vector<char> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Changes the byte at `offset` of segment `number` (from the end when `offset` is negative).
std::function<void(const std::string&, const std::string&)> Flip(uint32_t number, int64_t offset,
                                                                 uint8_t with = 0x5A) {
  // Captures by value, because the function runs long after Flip's arguments are gone.
  return [=](const std::string& set, const std::string&) {
    std::vector<char> bytes = Read(SegmentFile(set, number));
    // A negative offset counts back from the end: -1 in a file of 1000 bytes gives index 999. An
    // offset outside the file throws at the next line instead of leaving the set unchanged.
    const size_t at = static_cast<size_t>(offset >= 0 ? offset : int64_t(bytes.size()) + offset);
    bytes.at(at) = static_cast<char>(bytes.at(at) ^ with);
    Write(SegmentFile(set, number), bytes);
  };
}

// Where chunk `chunk` of segment `number` begins in its file.
int64_t ChunkAt(uint32_t number, uint32_t chunk) {
  // The first segment has a longer head before its chunks than the later ones, which have only the
  // magic. Chunks are stored back to back, so ChunkAt(3, 1) - 1 is the last byte of chunk 0 in
  // segment 3, where its tag ends.
  return (number == 1 ? kSealedHeadLength : kMagicLength) + int64_t{chunk} * kStoredChunkSize;
}

void Resize(const std::string& path, uint64_t size) {
  std::filesystem::resize_file(path, size);
}

}  // namespace

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& out, const Tampering& tampering) {
  return out << tampering.name;
}

std::string TamperSegmentName(uint32_t number) {
  // The three zeros are fixed, so the name has four digits only for numbers 1 to 9; the table's
  // set needs 1 to 4.
  return "data000" + std::to_string(number) + ".vlp";
}

const std::vector<Tampering>& Tamperings() {
  static const std::vector<Tampering> table = {
      // The header and the record are the associated data of every chunk; a record whose salt
      // or cost changed gives another key, which no string matches.
      {"SourceName", Flip(1, 311), kTamperString, kSealedSegmentDamaged, 1},
      {"SegmentCount", Flip(1, 8, 0x07), kTamperString, kSealedSegmentDamaged, 1},
      {"LastWriteTime", Flip(1, 630), kTamperString, kSealedSegmentDamaged, 1},
      {"Salt", Flip(1, kRecord + 13), kTamperString, kWrongEncryptionString, 1},
      {"KeyCheck", Flip(1, kRecord + 49), kTamperString, kWrongEncryptionString, 1},
      {"NoncePrefix", Flip(1, kRecord + 29), kTamperString, kSealedSegmentDamaged, 1},
      {"CostBeyondTheBounds", Flip(1, kRecord + 4, 0x40), kTamperString, kSealedCostTooHigh, 1},
      {"LaterRecord", Flip(1, kRecord, 0x03), kTamperString, kLaterRecordVersion, 1},
      // The payloads, their tags and the magic of a later segment.
      {"FirstChunk", Flip(1, ChunkAt(1, 0) + 100), kTamperString, kSealedSegmentDamaged, 1},
      {"MiddleChunk", Flip(2, ChunkAt(2, 1) + 7), kTamperString, kSealedSegmentDamaged, 2},
      {"FirstTag", Flip(3, ChunkAt(3, 1) - 1), kTamperString, kSealedSegmentDamaged, 3},
      {"LastTag", Flip(4, -1), kTamperString, kSealedSegmentDamaged, 4},
      {"LaterMagic", Flip(3, 0), kTamperString, kSealedSegmentDamaged, 3},
      // Segments in another place, twice, or from another set of the same string.
      {"Swapped",
       [](const std::string& set, const std::string&) {
         // Goes through a spare name, because renaming segment 2 straight onto segment 3 would
         // replace it. Both end up misplaced, and the refusal names the lower one.
         std::filesystem::rename(SegmentFile(set, 2), set + "/swap");
         std::filesystem::rename(SegmentFile(set, 3), SegmentFile(set, 2));
         std::filesystem::rename(set + "/swap", SegmentFile(set, 3));
       },
       kTamperString, kSealedSegmentDamaged, 2},
      {"Duplicated",
       [](const std::string& set, const std::string&) {
         // Segment 2 stays as it was, so the refusal falls on segment 3, which now holds the copy.
         Write(SegmentFile(set, 3), Read(SegmentFile(set, 2)));
       },
       kTamperString, kSealedSegmentDamaged, 3},
      {"FromAnotherSet",
       [](const std::string& set, const std::string& other) {
         // The copy is intact in its own set, which has the same source and string; only its
         // origin differs.
         Write(SegmentFile(set, 2), Read(SegmentFile(other, 2)));
       },
       kTamperString, kSealedSegmentDamaged, 2, true},
      // The last segment cut inside its last chunk, without its last chunk, or grown.
      {"LastCut",
       [](const std::string& set, const std::string&) {
         const std::string last = SegmentFile(set, kTamperSegments);
         // The last chunk holds 2320 source bytes, so taking 1000 off leaves part of it and does
         // not reach the whole chunk before it.
         Resize(last, std::filesystem::file_size(last) - 1000);
       },
       kTamperString, kSealedSegmentDamaged, 4},
      {"LastChunkMissing",
       [](const std::string& set, const std::string&) {
         // Cuts exactly where chunk 1 begins, so the magic and chunk 0 remain complete and only
         // the end of the set is absent.
         Resize(SegmentFile(set, kTamperSegments), ChunkAt(kTamperSegments, 1));
       },
       kTamperString, kSealedSegmentDamaged, 4},
      {"BytesAdded",
       [](const std::string& set, const std::string&) {
         // The temporary stream closes at the end of the statement, so the ten bytes are in the
         // file before the join reads it.
         std::ofstream(SegmentFile(set, kTamperSegments), std::ios::binary | std::ios::app)
             << "0123456789";
       },
       kTamperString, kSealedSegmentDamaged, 4},
      {"ChunkAdded",
       [](const std::string& set, const std::string&) {
         const std::string last = SegmentFile(set, kTamperSegments);
         // Growing a file with resize_file fills it with zeros, here as many as one stored chunk
         // takes.
         Resize(last, std::filesystem::file_size(last) + kStoredChunkSize);
       },
       kTamperString, kSealedSegmentDamaged, 4},
      // The strings.
      {"WrongString", [](const std::string&, const std::string&) {},
       "correct horse battery stapler", kWrongEncryptionString, 1},
      {"EmptyString", [](const std::string&, const std::string&) {}, "", kEmptyEncryptionString, 0},
  };
  return table;
}
