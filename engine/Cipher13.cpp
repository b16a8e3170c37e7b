#include "engine/Cipher13.h"

#include <algorithm>
#include <cstring>

#include "engine/Windows1252.h"
#include "platform/CodePage.h"
#include "platform/Wipe.h"

std::string ExpandEncryptionKey(const std::string& userString, const std::string& defaultString) {
  // Every copy of the string lives in a buffer reserved whole, and is wiped when done with.
  const std::string& given = userString.empty() ? defaultString : userString;
  std::string piece;
  piece.reserve(kEncryptionStringField);
  piece.assign(given, 0, std::min(given.find('\0'), kEncryptionStringField - 1));
  // Windows handed earlier versions the string in Windows-1252 and hands it over in UTF-8 now:
  // the same characters must still make the same key, so that their sets still decipher.
  std::string legacy;
  legacy.reserve(kEncryptionStringField);
  if (platform::TypedTextWasWindows1252() && Windows1252OfUtf8(piece, &legacy)) piece.swap(legacy);
  platform::Wipe(&legacy);
  std::string key;
  key.reserve(kEncryptionStringField + kKeyLength);
  while (!piece.empty() && key.size() < kKeyLength) key += piece;
  platform::Wipe(&piece);
  return key;
}

Cipher13::Cipher13(const std::string& keyString) {
  std::memset(key_, 0, sizeof key_);
  std::memcpy(key_, keyString.data(), std::min<size_t>(keyString.size(), kKeyLength));
}

const char* Cipher13::Encipher(const PayloadBlock& block, const uint8_t* plain, uint8_t* stored,
                               platform::OsError*) {
  Apply(plain, stored, block.length, block.offset, block.payloadSize);
  return nullptr;
}

const char* Cipher13::Decipher(const PayloadBlock& block, const uint8_t* stored, uint8_t* plain,
                               platform::OsError*) {
  Apply(stored, plain, block.length, block.offset, block.payloadSize);
  return nullptr;
}

void Cipher13::Apply(const uint8_t* from, uint8_t* to, uint32_t length, uint32_t offset,
                     uint32_t payloadSize) const {
  // The payload's last byte stays plain, and so does anything past it.
  uint32_t enciphered = payloadSize == 0 ? 0 : payloadSize - 1;
  uint32_t ciphered = offset >= enciphered ? 0 : std::min(length, enciphered - offset);
  if (from != to) std::memcpy(to + ciphered, from + ciphered, length - ciphered);
  length = ciphered;

  // Up to the next key boundary byte by byte, then whole key lengths a word at a time (the
  // same bytes as byte k ^ key[k mod 32]; memcpy keeps any alignment and byte order), then the
  // rest.
  uint32_t i = 0;
  uint32_t k = offset % kKeyLength;
  for (; i < length && k != 0; ++i, k = (k + 1) % kKeyLength) to[i] = from[i] ^ key_[k];
  uint64_t words[kKeyLength / 8];
  std::memcpy(words, key_, kKeyLength);
  for (; length - i >= kKeyLength; i += kKeyLength) {
    uint64_t block[kKeyLength / 8];
    std::memcpy(block, from + i, kKeyLength);
    for (uint32_t w = 0; w < kKeyLength / 8; ++w) block[w] ^= words[w];
    std::memcpy(to + i, block, kKeyLength);
  }
  for (k = 0; i < length; ++i, ++k) to[i] = from[i] ^ key_[k];
}

Cipher13::~Cipher13() {
  platform::Wipe(key_, sizeof key_);
}

std::shared_ptr<SegmentCipher> MakeCipher13(const std::string& userString,
                                            const std::string& defaultString) {
  std::string key = ExpandEncryptionKey(userString, defaultString);
  std::shared_ptr<SegmentCipher> cipher;
  if (!key.empty()) cipher = std::make_shared<Cipher13>(key);
  platform::Wipe(&key);
  return cipher;
}
