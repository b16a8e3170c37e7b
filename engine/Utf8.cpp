#include "engine/Utf8.h"

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

size_t Utf8SequenceLength(const std::string& text, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return 1;
  size_t length = 0;
  // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  const unsigned char second = static_cast<unsigned char>(text[at + 1]);
  if (second < low || second > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
  }
  return length;
}

bool IsUtf8(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    size_t length = Utf8SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

size_t BytesOfCharacters(const std::string& text, size_t characters) {
  if (!IsUtf8(text)) return characters < text.size() ? characters : text.size();
  size_t at = 0;
  for (size_t n = 0; n < characters && at < text.size(); ++n) at += Utf8SequenceLength(text, at);
  return at;
}

size_t WholeCharacterLength(const std::string& text, size_t limit) {
  if (limit >= text.size()) return text.size();
  // Back to the start of the character that the limit falls in; the bytes before it decide
  // whether the text is UTF-8, so a text already cut inside a later character still counts.
  size_t at = limit;
  while (at > 0 && IsContinuation(static_cast<unsigned char>(text[at]))) --at;
  return IsUtf8(text.substr(0, at)) ? at : limit;
}
