// Hexadecimal text and bytes, for the tests that compare with published vectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes that the hexadecimal digits of `hex` spell ("" and "-" spell none).
inline std::vector<uint8_t> BytesOfHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  if (hex == "-") return bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Lowercase hexadecimal digits of `size` bytes at `bytes`.
inline std::string HexOf(const uint8_t* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text;
}

inline std::string HexOf(const std::vector<uint8_t>& bytes) {
  return HexOf(bytes.data(), bytes.size());
}
