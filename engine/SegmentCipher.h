// The seam between the copy loop and a cipher of a set's payloads. A cipher is an object that
// holds its own key; the job's options carry it, and the split and the join hand it each
// segment's payload in blocks as they copy it. The 1.3 cipher (engine/Cipher13.h) is one; a
// cipher with tags that stores more than the plain bytes plugs in through the same functions.
//
// How the copy loop hands over a segment: its plain payload is cut into blocks that start at
// offset 0 and follow each other; every block but the segment's last holds a whole number of
// chunks (ChunkSize), and the last one ends where the payload ends, so the last chunk of a
// segment is always known as the last. The stored bytes of a block of `length` plain bytes are
// length + Overhead(length). A split calls Encipher, a join Decipher, in the order of the
// blocks, segment after segment; one job uses one cipher, on one thread. A split that writes
// recovery files also enciphers the first block of each segment ahead, for the hash of the
// segment's first bytes as stored: Encipher must give the same stored bytes for the same block
// whenever it is called. A join that rebuilds damaged segments from the recovery files reads the
// set a second time: BindHeader and Decipher are called again from the first segment on, and
// must give what they gave the first time.
#pragma once

#include <cstdint>
#include <string>

#include "engine/SegmentHeader.h"
#include "platform/Files.h"

// What a join says of a segment that its set's cipher refuses, or whose magic is not its set's:
// a changed byte, or a segment from another place or another set.
constexpr char kSegmentNotOfTheSet[] = "Segment is damaged or not of this set";

// A block of one segment's payload as the copy loop hands it to the cipher.
struct PayloadBlock {
  uint32_t segment = 0;      // the segment's number, from 1
  uint32_t payloadSize = 0;  // plain bytes of the segment's whole payload
  uint32_t offset = 0;       // of the block's first plain byte within that payload
  uint32_t length = 0;       // plain bytes in the block
};

class SegmentCipher {
 public:
  virtual ~SegmentCipher() = default;

  // Plain bytes per chunk: blocks start at multiples of it. 1 for a cipher that takes any block.
  virtual uint32_t ChunkSize() const { return 1; }
  // Bytes that `plainLength` plain bytes, starting at a chunk boundary, take beyond themselves
  // when stored (tags); for a whole payload, the segment's overhead. 0 for the 1.3 cipher.
  virtual uint64_t Overhead(uint64_t plainLength) const {
    (void)plainLength;
    return 0;
  }
  // The plain bytes of a payload stored in `storedLength` bytes: the inverse of Overhead. False
  // when no payload is stored in that many bytes (a segment cut inside a tag).
  virtual bool PlainLength(uint64_t storedLength, uint64_t* plainLength) const {
    *plainLength = storedLength;
    return true;
  }

  // The largest plain payload whose segment, stored with this cipher (its record and tags
  // counted), takes no more room than a plain segment of `plainRoom` payload bytes: what a
  // medium sized for plain segments holds. 0 when not a byte fits.
  virtual uint32_t PlainPayloadWithin(uint64_t plainRoom) const {
    return plainRoom > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(plainRoom);
  }

  // True for a cipher that authenticates every chunk together with the set's header: its sets
  // prove themselves on the join, where a changed, moved or missing byte stops it. Their checksum
  // files carry the segments as stored and nothing of the plain source, whose digest would let
  // anyone confirm a guess of the contents. The 1.3 cipher does not.
  virtual bool Authenticates() const { return false; }

  // The 8 bytes that begin every segment of a set enciphered so. A cipher whose sets a reader
  // without it would misread has a magic of its own, so that such a reader refuses them; a join
  // then checks it in every segment.
  virtual const char* Magic() const { return kMagic; }
  // The record that follows the first segment's 639-byte header (the cipher's own parameters),
  // empty for none: a split writes it there, a join skips as many bytes.
  virtual std::string Record() const { return std::string(); }
  // Hands the cipher the first segment's header and record (`length` bytes), as the split wrote
  // them or the join read them, before the first block; a cipher may authenticate them with the
  // payloads.
  virtual void BindHeader(const uint8_t* bytes, size_t length) {
    (void)bytes;
    (void)length;
  }

  // Enciphers the block's `block.length` plain bytes at `plain` into the stored bytes at
  // `stored` (block.length + Overhead(block.length) of them; the two buffers lie apart).
  // nullptr on success; otherwise the failure's text for the job (the segment is named beside
  // it) and, where the system or a library failed, the reason in `error`.
  virtual const char* Encipher(const PayloadBlock& block, const uint8_t* plain, uint8_t* stored,
                               platform::OsError* error) = 0;
  // Deciphers the block's stored bytes at `stored` into its `block.length` plain bytes at
  // `plain` (apart). nullptr on success; otherwise, as for Encipher, why not: stored bytes that
  // do not authenticate (a changed byte, a block from another place or set, another key) give
  // the words that the join's failure names the segment with. The bytes at `plain` must then not
  // be used.
  virtual const char* Decipher(const PayloadBlock& block, const uint8_t* stored, uint8_t* plain,
                               platform::OsError* error) = 0;
};
