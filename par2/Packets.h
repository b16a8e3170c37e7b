// The packets of PAR2 2.0: a 64-byte header (magic, length, the packet's MD5, the recovery set
// ID, the type) and a body whose length is a multiple of 4. Integers are little-endian; names
// and texts are not terminated and are padded with zeros to a multiple of 4.
//
// Decoding takes bytes from outside: every length, count and index is checked, and a packet
// that does not hold together is refused (false), never trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "par2/Checksums.h"

namespace par2 {

constexpr size_t kHeaderSize = 64;
constexpr uint8_t kPacketMagic[8] = {'P', 'A', 'R', '2', '\0', 'P', 'K', 'T'};
// The bytes of the header that the packet's MD5 covers start here: the set ID, the type, the
// body.
constexpr size_t kHashedFrom = 32;
// The largest slice size read: far beyond any real set, it keeps every size computed from it
// within 64 bits.
constexpr uint64_t kMaxSliceSize = uint64_t{1} << 40;

enum class PacketType { Main, FileDescription, SliceChecksums, RecoverySlice, Creator, Unknown };

// The 16 bytes of `type`'s type field ("PAR 2.0\0Main\0\0\0\0", ...); Unknown has none.
const uint8_t* TypeField(PacketType type);
PacketType TypeOfField(const uint8_t field[16]);

struct PacketHeader {
  uint64_t length = 0;  // of the whole packet, header included
  Md5Digest hash{};     // MD5 of the bytes from the set ID to the end of the body
  Md5Digest setId{};
  PacketType type = PacketType::Unknown;
};

// Reads the header at `bytes` (kHeaderSize of them); false unless it starts with the magic and
// its length is a multiple of 4 that holds at least the header.
bool DecodeHeader(const uint8_t* bytes, PacketHeader* header);

struct SliceChecksum {
  Md5Digest md5{};
  uint32_t crc = 0;
};

struct MainPacket {
  uint64_t sliceSize = 0;
  std::vector<Md5Digest> files;       // the recovery set, sorted
  std::vector<Md5Digest> otherFiles;  // the non-recovery set, sorted
};

struct FileDescriptionPacket {
  Md5Digest fileId{};
  Md5Digest hash{};  // of the whole file
  Md5Digest head{};  // of its first 16 KiB
  uint64_t size = 0;
  std::string name;  // as stored, without the padding
};

struct SliceChecksumPacket {
  Md5Digest fileId{};
  std::vector<SliceChecksum> slices;
};

// The size of the first part of a file that its head hash covers.
constexpr size_t kHeadSize = 16384;
// The file ID: the MD5 of the head hash, the length and the name.
Md5Digest FileId(const Md5Digest& head, uint64_t size, const std::string& name);
// The recovery set ID: the MD5 of the main packet's body.
Md5Digest SetId(const std::vector<uint8_t>& mainBody);

// Bodies, in the byte layout of the format.
std::vector<uint8_t> MainBody(const MainPacket& main);
std::vector<uint8_t> FileDescriptionBody(const FileDescriptionPacket& file);
std::vector<uint8_t> SliceChecksumBody(const SliceChecksumPacket& checksums);
std::vector<uint8_t> CreatorBody(const std::string& text);
// A whole packet: header, then `body` (whose length must be a multiple of 4).
std::vector<uint8_t> Packet(const Md5Digest& setId, PacketType type,
                            const std::vector<uint8_t>& body);
// Writes the kHeaderSize bytes of a header at `out`, for a packet whose MD5 is already known
// (a recovery slice's, computed as its data was made).
void EncodeHeader(const PacketHeader& header, uint8_t* out);

// The bytes of a packet of each kind, header included.
uint64_t MainPacketSize(size_t files);
uint64_t FileDescriptionPacketSize(const std::string& name);
uint64_t SliceChecksumPacketSize(uint64_t slices);
uint64_t RecoverySlicePacketSize(uint64_t sliceSize);
uint64_t CreatorPacketSize(const std::string& text);

// Body decoders; false when the body does not hold together.
bool DecodeMain(const uint8_t* body, size_t size, MainPacket* main);
bool DecodeFileDescription(const uint8_t* body, size_t size, FileDescriptionPacket* file);
bool DecodeSliceChecksums(const uint8_t* body, size_t size, SliceChecksumPacket* checksums);
bool DecodeCreator(const uint8_t* body, size_t size, std::string* text);
// A recovery slice body: its exponent, and the slice data that follows it.
constexpr size_t kExponentSize = 4;
bool DecodeRecoveryExponent(const uint8_t* body, size_t size, uint32_t* exponent);

// Little-endian integers.
void PutU32(uint8_t* at, uint32_t value);
void PutU64(uint8_t* at, uint64_t value);
uint32_t GetU32(const uint8_t* at);
uint64_t GetU64(const uint8_t* at);

}  // namespace par2
