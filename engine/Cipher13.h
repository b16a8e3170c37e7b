// The 1.3 cipher: every payload byte but a segment's last exclusive-ors a 32-byte key made from
// the encryption string, the key restarting at every segment. Its sets look like plain ones (the
// same magic, no record), and nothing in them tells a wrong key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/SegmentCipher.h"

constexpr uint32_t kKeyLength = 32;
// Earlier versions kept the string in a field of 300 bytes: the bytes of a longer one past the
// 299th never reached the key.
constexpr size_t kEncryptionStringField = 300;

// What a job with a cipher says when there is no string to make a key from.
constexpr char kNoEncryptionString[] = "No encryption string";

// The key string of `userString`, or of `defaultString` (the setting) when that is empty: the
// string as its 300-byte field holds it, repeated to at least 32 characters, of which the first
// 32 make the key. On Windows a string whose characters all have Windows-1252 bytes is taken in
// those bytes, as earlier versions took it. Empty when there is no string at all.
std::string ExpandEncryptionKey(const std::string& userString, const std::string& defaultString);

class Cipher13 : public SegmentCipher {
 public:
  // The cipher whose key is the first 32 bytes of `keyString`, an expanded key (at least 32).
  explicit Cipher13(const std::string& keyString);
  ~Cipher13() override;  // wipes the key

  // Neither ever fails: nothing in a 1.3 set tells a wrong key.
  const char* Encipher(const PayloadBlock& block, const uint8_t* plain, uint8_t* stored,
                       platform::OsError* error) override;
  const char* Decipher(const PayloadBlock& block, const uint8_t* stored, uint8_t* plain,
                       platform::OsError* error) override;

  // The cipher on bytes of one payload in memory, from `from` into `to` (`length` bytes each,
  // apart or the same): `offset` is the position of `from[0]` within its segment's payload and
  // `payloadSize` the whole payload's size, whose last byte stays plain. Enciphering and
  // deciphering are the same operation.
  void Apply(const uint8_t* from, uint8_t* to, uint32_t length, uint32_t offset,
             uint32_t payloadSize) const;
  void Apply(uint8_t* bytes, uint32_t length, uint32_t offset, uint32_t payloadSize) const {
    Apply(bytes, bytes, length, offset, payloadSize);
  }

 private:
  uint8_t key_[kKeyLength];
};

// The 1.3 cipher for `userString` (see ExpandEncryptionKey), or nullptr when there is no string.
std::shared_ptr<SegmentCipher> MakeCipher13(const std::string& userString,
                                            const std::string& defaultString);
