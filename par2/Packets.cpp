/*
 * Converts packets between structures and their bytes in both directions. For writing, a body
 * function lays out the fields and Packet puts a header with the MD5 in front, while the size
 * functions give the same lengths without building anything. For reading, DecodeHeader comes
 * first, and its type tells which body decoder fits the bytes that follow. The decoders check the
 * layout only; comparing the MD5 with the packet's bytes is left to the caller.
 */
#include "par2/Packets.h"

#include <algorithm>
#include <cstring>

namespace par2 {
namespace {

// TypeField picks these rows by index, so their order must match its switch.
const uint8_t kTypes[5][16] = {
    {'P', 'A', 'R', ' ', '2', '.', '0', '\0', 'M', 'a', 'i', 'n', '\0', '\0', '\0', '\0'},
    {'P', 'A', 'R', ' ', '2', '.', '0', '\0', 'F', 'i', 'l', 'e', 'D', 'e', 's', 'c'},
    {'P', 'A', 'R', ' ', '2', '.', '0', '\0', 'I', 'F', 'S', 'C', '\0', '\0', '\0', '\0'},
    {'P', 'A', 'R', ' ', '2', '.', '0', '\0', 'R', 'e', 'c', 'v', 'S', 'l', 'i', 'c'},
    {'P', 'A', 'R', ' ', '2', '.', '0', '\0', 'C', 'r', 'e', 'a', 't', 'o', 'r', '\0'},
};

// Rounds up to a multiple of 4: 5 gives 8, while 0 and 8 stay as they are.
uint64_t Padded(uint64_t size) {
  return (size + 3) / 4 * 4;
}

void Append(std::vector<uint8_t>* out, const void* data, size_t size) {
  auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

void AppendU64(std::vector<uint8_t>* out, uint64_t value) {
  uint8_t bytes[8];
  PutU64(bytes, value);
  Append(out, bytes, sizeof bytes);
}

// A text of 5 bytes gets 3 zeros; one of 8 gets none, so a reader cannot count on a terminator.
void AppendPaddedText(std::vector<uint8_t>* out, const std::string& text) {
  Append(out, text.data(), text.size());
  out->resize(out->size() + (Padded(text.size()) - text.size()), 0);
}

// A text field without the zeros that pad it.
std::string Unpadded(const uint8_t* bytes, size_t size) {
  while (size > 0 && bytes[size - 1] == 0) --size;
  // Only zeros at the end are dropped; one inside the text stays.
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

Md5Digest DigestAt(const uint8_t* at) {
  Md5Digest digest;
  std::memcpy(digest.data(), at, digest.size());
  return digest;
}

}  // namespace

// Shifting makes the byte order independent of the processor: 0x01020304 is stored as 04 03 02 01.
void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutU64(uint8_t* at, uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Starts from the last byte, the most significant, and needs no alignment.
uint32_t GetU32(const uint8_t* at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

uint64_t GetU64(const uint8_t* at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// Unknown gives null, so it must not reach EncodeHeader, which copies 16 bytes from the result.
const uint8_t* TypeField(PacketType type) {
  switch (type) {
    case PacketType::Main:
      return kTypes[0];
    case PacketType::FileDescription:
      return kTypes[1];
    case PacketType::SliceChecksums:
      return kTypes[2];
    case PacketType::RecoverySlice:
      return kTypes[3];
    case PacketType::Creator:
      return kTypes[4];
    case PacketType::Unknown:
      break;
  }
  return nullptr;
}

// An unlisted type is not an error: DecodeHeader still succeeds, and the caller can use the length
// to step over the packet.
PacketType TypeOfField(const uint8_t field[16]) {
  const PacketType known[] = {PacketType::Main, PacketType::FileDescription,
                              PacketType::SliceChecksums, PacketType::RecoverySlice,
                              PacketType::Creator};
  for (PacketType type : known) {
    if (std::memcmp(field, TypeField(type), 16) == 0) return type;
  }
  return PacketType::Unknown;
}

// The length is not compared with the bytes at hand; the caller has to do that before touching the
// body. After false, `header` may be partly filled.
bool DecodeHeader(const uint8_t* bytes, PacketHeader* header) {
  if (std::memcmp(bytes, kPacketMagic, sizeof kPacketMagic) != 0) return false;
  header->length = GetU64(bytes + 8);
  if (header->length < kHeaderSize || header->length % 4 != 0) return false;
  header->hash = DigestAt(bytes + 16);
  header->setId = DigestAt(bytes + 32);
  header->type = TypeOfField(bytes + 48);
  return true;
}

void EncodeHeader(const PacketHeader& header, uint8_t* out) {
  std::memcpy(out, kPacketMagic, sizeof kPacketMagic);
  PutU64(out + 8, header.length);
  std::memcpy(out + 16, header.hash.data(), kMd5Size);
  std::memcpy(out + 32, header.setId.data(), kMd5Size);
  std::memcpy(out + 48, TypeField(header.type), 16);
}

// The name goes in without its padding, unlike in the file description body.
Md5Digest FileId(const Md5Digest& head, uint64_t size, const std::string& name) {
  std::vector<uint8_t> bytes(head.begin(), head.end());
  AppendU64(&bytes, size);
  Append(&bytes, name.data(), name.size());
  return Md5Of(bytes.data(), bytes.size());
}

Md5Digest SetId(const std::vector<uint8_t>& mainBody) {
  return Md5Of(mainBody.data(), mainBody.size());
}

// The count covers `files` only; DecodeMain takes the IDs after that many as `otherFiles`. Both
// lists are written in the order given, which therefore affects the set ID.
std::vector<uint8_t> MainBody(const MainPacket& main) {
  std::vector<uint8_t> body;
  AppendU64(&body, main.sliceSize);
  uint8_t count[4];
  PutU32(count, static_cast<uint32_t>(main.files.size()));
  Append(&body, count, sizeof count);
  for (const Md5Digest& id : main.files) Append(&body, id.data(), id.size());
  for (const Md5Digest& id : main.otherFiles) Append(&body, id.data(), id.size());
  return body;
}

std::vector<uint8_t> FileDescriptionBody(const FileDescriptionPacket& file) {
  std::vector<uint8_t> body;
  Append(&body, file.fileId.data(), kMd5Size);
  Append(&body, file.hash.data(), kMd5Size);
  Append(&body, file.head.data(), kMd5Size);
  AppendU64(&body, file.size);
  AppendPaddedText(&body, file.name);
  return body;
}

// An entry is 20 bytes: 16 of MD5 and 4 of CRC.
std::vector<uint8_t> SliceChecksumBody(const SliceChecksumPacket& checksums) {
  std::vector<uint8_t> body;
  body.reserve(kMd5Size + 20 * checksums.slices.size());
  Append(&body, checksums.fileId.data(), kMd5Size);
  for (const SliceChecksum& slice : checksums.slices) {
    Append(&body, slice.md5.data(), kMd5Size);
    uint8_t crc[4];
    PutU32(crc, slice.crc);
    Append(&body, crc, sizeof crc);
  }
  return body;
}

std::vector<uint8_t> CreatorBody(const std::string& text) {
  std::vector<uint8_t> body;
  AppendPaddedText(&body, text);
  return body;
}

// The header is encoded twice. The MD5 covers the set ID and type, so these must be in place
// before hashing; the hash field lies before kHashedFrom, so filling it in afterwards does not
// change the hashed bytes.
std::vector<uint8_t> Packet(const Md5Digest& setId, PacketType type,
                            const std::vector<uint8_t>& body) {
  std::vector<uint8_t> packet(kHeaderSize + body.size());
  // The data pointer of an empty vector may be null, which memcpy does not allow even for zero
  // bytes.
  if (!body.empty()) std::memcpy(packet.data() + kHeaderSize, body.data(), body.size());
  PacketHeader header;
  header.length = packet.size();
  header.setId = setId;
  header.type = type;
  EncodeHeader(header, packet.data());
  header.hash = Md5Of(packet.data() + kHashedFrom, packet.size() - kHashedFrom);
  EncodeHeader(header, packet.data());
  return packet;
}

// `files` counts both lists. The 12 bytes are the slice size (8) and the count (4): two files make
// 64 + 12 + 32 = 108.
uint64_t MainPacketSize(size_t files) {
  return kHeaderSize + 12 + kMd5Size * uint64_t{files};
}

// A name of 5 bytes makes 64 + 48 + 8 + 8 = 128.
uint64_t FileDescriptionPacketSize(const std::string& name) {
  return kHeaderSize + 3 * kMd5Size + 8 + Padded(name.size());
}

uint64_t SliceChecksumPacketSize(uint64_t slices) {
  return kHeaderSize + kMd5Size + 20 * slices;
}

uint64_t RecoverySlicePacketSize(uint64_t sliceSize) {
  return kHeaderSize + kExponentSize + sliceSize;
}

uint64_t CreatorPacketSize(const std::string& text) {
  return kHeaderSize + Padded(text.size());
}

bool DecodeMain(const uint8_t* body, size_t size, MainPacket* main) {
  // The first test keeps the subtraction from wrapping below zero. A body of 44 bytes passes and
  // holds (44 - 12) / 16 = 2 IDs.
  if (size < 12 || (size - 12) % kMd5Size != 0) return false;
  main->sliceSize = GetU64(body);
  if (main->sliceSize == 0 || main->sliceSize % 4 != 0 || main->sliceSize > kMaxSliceSize) {
    return false;
  }
  const uint32_t count = GetU32(body + 8);
  const size_t ids = (size - 12) / kMd5Size;
  // The count is the packet's own claim, so it may not exceed the IDs really present.
  if (count > ids) return false;
  main->files.clear();
  main->otherFiles.clear();
  for (size_t i = 0; i < ids; ++i) {
    Md5Digest id = DigestAt(body + 12 + kMd5Size * i);
    (i < count ? main->files : main->otherFiles).push_back(id);
  }
  // A file listed twice would take two places in the order of the slices.
  std::vector<Md5Digest> sorted = main->files;
  sorted.insert(sorted.end(), main->otherFiles.begin(), main->otherFiles.end());
  // Sorting a copy brings equal IDs side by side and leaves the packet's order alone; an ID
  // present in both lists is caught too.
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

bool DecodeFileDescription(const uint8_t* body, size_t size, FileDescriptionPacket* file) {
  // Equality is refused as well, so at least one byte of name is left to read.
  if (size <= 3 * kMd5Size + 8) return false;
  file->fileId = DigestAt(body);
  file->hash = DigestAt(body + kMd5Size);
  file->head = DigestAt(body + 2 * kMd5Size);
  file->size = GetU64(body + 3 * kMd5Size);
  file->name = Unpadded(body + 3 * kMd5Size + 8, size - 3 * kMd5Size - 8);
  // Lengths beyond 2^62 would overflow the sums of slice positions.
  return !file->name.empty() && file->size < (uint64_t{1} << 62);
}

bool DecodeSliceChecksums(const uint8_t* body, size_t size, SliceChecksumPacket* checksums) {
  if (size < kMd5Size || (size - kMd5Size) % 20 != 0) return false;
  checksums->fileId = DigestAt(body);
  // The count follows from the body's size, so the allocation stays in proportion to the bytes
  // supplied. A body with just the file ID gives no slices and is accepted.
  const size_t count = (size - kMd5Size) / 20;
  checksums->slices.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = body + kMd5Size + 20 * i;
    checksums->slices[i].md5 = DigestAt(entry);
    checksums->slices[i].crc = GetU32(entry + kMd5Size);
  }
  return true;
}

bool DecodeCreator(const uint8_t* body, size_t size, std::string* text) {
  *text = Unpadded(body, size);
  // Any body is acceptable, even an empty one, which gives an empty text.
  return true;
}

// Only the exponent is read; whether the data after it has the slice size is for the caller to
// check.
bool DecodeRecoveryExponent(const uint8_t* body, size_t size, uint32_t* exponent) {
  if (size < kExponentSize) return false;
  *exponent = GetU32(body);
  return true;
}

}  // namespace par2
