#include "engine/Cipher.h"

#include <algorithm>
#include <cstring>

#include "engine/JobState.h"
#include "engine/Text.h"
#include "engine/Windows1252.h"
#include "platform/CodePage.h"

namespace {

std::string defaultEncryptionString;  // empty until the program applies its setting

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
  // Windows handed earlier versions the string in Windows-1252 and hands it over in UTF-8 now:
  // the same characters must still make the same key, so that their sets still decipher.
  std::string legacy;
  if (platform::TypedTextWasWindows1252() && Windows1252OfUtf8(job.encryptionString, &legacy)) {
    CopyText(job.encryptionString, legacy.c_str());
  }
  std::string piece = job.encryptionString;
  if (piece.empty()) return false;
  // piece is at least one character, so the key ends below 32 + 32 characters: it always fits.
  while (std::strlen(job.encryptionString) < kKeyLength) {
    AppendText(job.encryptionString, piece.c_str());
  }
  return true;
}

void CipherBlock(const uint8_t* from, uint8_t* to, uint32_t length, uint32_t offset,
                 uint32_t payloadSize) {
  // The payload's last byte stays plain, and so does anything past it.
  uint32_t enciphered = payloadSize == 0 ? 0 : payloadSize - 1;
  uint32_t ciphered = offset >= enciphered ? 0 : std::min(length, enciphered - offset);
  if (from != to) std::memcpy(to + ciphered, from + ciphered, length - ciphered);
  length = ciphered;
  const auto* key = reinterpret_cast<const uint8_t*>(job.encryptionString);

  // Up to the next key boundary byte by byte, then whole key lengths a word at a time (the
  // same bytes as byte k ^ key[k mod 32]; memcpy keeps any alignment and byte order), then the
  // rest.
  uint32_t i = 0;
  uint32_t k = offset % kKeyLength;
  for (; i < length && k != 0; ++i, k = (k + 1) % kKeyLength) to[i] = from[i] ^ key[k];
  uint64_t words[kKeyLength / 8];
  std::memcpy(words, key, kKeyLength);
  for (; length - i >= kKeyLength; i += kKeyLength) {
    uint64_t block[kKeyLength / 8];
    std::memcpy(block, from + i, kKeyLength);
    for (uint32_t w = 0; w < kKeyLength / 8; ++w) block[w] ^= words[w];
    std::memcpy(to + i, block, kKeyLength);
  }
  for (k = 0; i < length; ++i, ++k) to[i] = from[i] ^ key[k];
}

void CipherBlock(uint8_t* bytes, uint32_t length, uint32_t offset, uint32_t payloadSize) {
  CipherBlock(bytes, bytes, length, offset, payloadSize);
}
