// The segment cipher: payloads exclusive-or a 32-byte key made from the encryption string.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t kKeyLength = 32;

// The setting used when encryption is on and the user's string is empty. It starts empty; the
// program sets it from its settings at start.
void SetDefaultEncryptionString(const std::string& value);
const std::string& DefaultEncryptionString();

// Expands `job.encryptionString` in place into the key (an empty string takes the default
// setting first). On Windows a string whose characters all have Windows-1252 bytes is taken in
// those bytes, as earlier versions took it. False when there is no string at all.
bool ExpandEncryptionKey();

// Enciphers (or deciphers) bytes of one payload in memory: `offset` is the position of
// `bytes[0]` within its segment's payload and `payloadSize` the whole payload's size, whose last
// byte stays plain.
void CipherBlock(uint8_t* bytes, uint32_t length, uint32_t offset, uint32_t payloadSize);
// The same, from the plain bytes at `from` into `to` (`length` bytes each, apart or the same):
// one pass, for a copy that keeps the plain bytes beside the ciphered ones.
void CipherBlock(const uint8_t* from, uint8_t* to, uint32_t length, uint32_t offset,
                 uint32_t payloadSize);
