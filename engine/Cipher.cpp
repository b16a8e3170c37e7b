#include "engine/Cipher.h"

#include <cstring>
#include <vector>

#include "engine/JobState.h"

namespace {

std::string defaultEncryptionString;  // empty until the program applies its setting

// Bytes of the payload that CipherSegment reads and rewrites at a time.
constexpr uint32_t kCipherChunk = 65536;

}  // namespace

void SetDefaultEncryptionString(const std::string& value) {
  defaultEncryptionString = value;
}

const std::string& DefaultEncryptionString() {
  return defaultEncryptionString;
}

bool ExpandEncryptionKey() {
  // Only the first 32 characters ever matter, so a default that does not fit whole is cut.
  if (job.encryptionString[0] == '\0') {
    CopyText(job.encryptionString, defaultEncryptionString.c_str());
  }
  std::string piece = job.encryptionString;
  if (piece.empty()) return false;
  // piece is at least one character, so the key ends below 32 + 32 characters: it always fits.
  while (std::strlen(job.encryptionString) < kKeyLength) {
    AppendText(job.encryptionString, piece.c_str());
  }
  return true;
}

void CipherBlock(uint8_t* bytes, uint32_t length, uint32_t offset, uint32_t payloadSize) {
  if (payloadSize == 0) return;
  uint32_t enciphered = payloadSize - 1;  // the payload's last byte stays plain
  if (offset >= enciphered) return;
  if (length > enciphered - offset) length = enciphered - offset;
  const auto* key = reinterpret_cast<const uint8_t*>(job.encryptionString);

  // Up to the next key boundary byte by byte, then whole key lengths a word at a time (the
  // same bytes as byte k ^ key[k mod 32]; memcpy keeps any alignment and byte order), then the
  // rest.
  uint32_t i = 0;
  uint32_t k = offset % kKeyLength;
  for (; i < length && k != 0; ++i, k = (k + 1) % kKeyLength) bytes[i] ^= key[k];
  uint64_t words[kKeyLength / 8];
  std::memcpy(words, key, kKeyLength);
  for (; length - i >= kKeyLength; i += kKeyLength) {
    uint64_t block[kKeyLength / 8];
    std::memcpy(block, bytes + i, kKeyLength);
    for (uint32_t w = 0; w < kKeyLength / 8; ++w) block[w] ^= words[w];
    std::memcpy(bytes + i, block, kKeyLength);
  }
  for (k = 0; i < length; ++i, ++k) bytes[i] ^= key[k];
}

bool CipherSegment(platform::File& file, platform::OsError* error) {
  std::vector<uint8_t> chunk(kCipherChunk);
  uint32_t payloadSize = job.segmentSize;
  uint32_t enciphered = payloadSize == 0 ? 0 : payloadSize - 1;
  for (uint32_t done = 0; done < enciphered;) {
    uint32_t length = enciphered - done < kCipherChunk ? enciphered - done : kCipherChunk;
    uint64_t position = uint64_t{job.headerLength} + done;
    uint32_t got = 0;
    if (!file.Seek(position, error) || !file.ReadFully(chunk.data(), length, &got, error)) {
      return false;
    }
    if (got != length) {
      if (error) *error = platform::OsError{platform::ErrorKind::Other, 0, "The file is too short"};
      return false;
    }
    CipherBlock(chunk.data(), length, done, payloadSize);
    if (!file.Seek(position, error) || !file.Write(chunk.data(), length, error)) return false;
    done += length;
  }
  return file.Seek(0, error);
}
