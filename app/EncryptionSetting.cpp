/*
 * Scans ini text line by line and takes from it the default encryption string and the cipher
 * choice. FindIniValue does the scanning, and the functions built on it add the checks of their
 * own setting. LoadEncryptionSetting asks the program folder's file first and the built-in text
 * second, separately for each setting, so a file that gives only one leaves the other at its
 * shipped value. Nothing is cached: each load reads the file again.
 */
#include "app/EncryptionSetting.h"

#include <cstdint>
#include <vector>

#include "VlipIni.h"  // generated from resources/Vlip.ini: kShippedIniText
#include "engine/Cipher13.h"
#include "engine/Text.h"
#include "platform/Files.h"

namespace {

// An ini file larger than this is not a settings file; it is ignored.
constexpr uint64_t kMaxIniFileSize = 64 * 1024;

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Takes copies, since the lowering works in place and must not touch the caller's strings.
bool SameName(std::string a, std::string b) {
  LowerText(a.data());
  LowerText(b.data());
  return a == b;
}

}  // namespace

bool FindIniValue(const std::string& text, const std::string& section, const std::string& name,
                  std::string* value) {
  bool inSection = false;
  size_t at = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;  // a UTF-8 mark from an editor
  // With no newline left, `end` is the text's size and `at` becomes size + 1, which ends the loop;
  // a final newline only adds one empty line, which is skipped.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trimmed(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;

    // A lone "[" fails the test for "]" first, so size() - 2 is not reached with a length of 1,
    // where it would wrap.
    if (line[0] == '[') {
      // A broken section line ends the current section rather than continuing it.
      inSection = line.back() == ']' && SameName(Trimmed(line.substr(1, line.size() - 2)), section);
      continue;
    }
    const size_t equals = line.find('=');
    if (!inSection || equals == std::string::npos) continue;
    if (!SameName(Trimmed(line.substr(0, equals)), name)) continue;

    std::string found = Trimmed(line.substr(equals + 1));
    // The length test keeps a single quote character from counting as both ends.
    if (found.size() >= 2 && found.front() == '"' && found.back() == '"') {
      found = found.substr(1, found.size() - 2);
    }
    // An empty first match ends the search: "Name=" followed by "Name=x" gives false, not "x".
    if (found.empty()) return false;
    *value = found;
    return true;
  }
  return false;
}

bool EncryptionStringOfIni(const std::string& text, std::string* value) {
  std::string found;
  if (!FindIniValue(text, kEncryptionIniSection, kEncryptionIniName, &found)) return false;
  // The 1.3 cipher takes the string as its field of 300 bytes holds it, terminator included.
  if (found.size() >= kEncryptionStringField) return false;
  for (char byte : found) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and be refused
    // as control bytes.
    if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) return false;
  }
  *value = found;
  return true;
}

bool Cipher13OfIni(const std::string& text, bool* given) {
  std::string value;
  *given = FindIniValue(text, kEncryptionIniSection, kCipherIniName, &value);
  // A value such as "Cipher=other" returns false with `*given` true, which keeps
  // LoadEncryptionSetting from asking the shipped text.
  return *given && SameName(value, kCipher13Value);
}

std::string ShippedEncryptionString() {
  std::string value;
  EncryptionStringOfIni(kShippedIniText, &value);
  return value;
}

bool ReadProgramIni(const std::string& programFolder, std::string* text) {
  platform::File file =
      platform::File::Open(programFolder + kEncryptionIniFileName,
                           {platform::Access::Read, platform::Disposition::OpenExisting});
  uint64_t size = 0;
  // The size limit is checked before the buffer is allocated, and it also keeps the cast to
  // uint32_t below lossless.
  if (!file.IsOpen() || !file.Size(&size) || size == 0 || size > kMaxIniFileSize) return false;
  std::vector<char> bytes(static_cast<size_t>(size));
  uint32_t got = 0;
  if (!file.ReadFully(bytes.data(), static_cast<uint32_t>(bytes.size()), &got) ||
      got != bytes.size())
    return false;
  text->assign(bytes.data(), bytes.size());
  return true;
}

EncryptionSetting LoadEncryptionSetting(const std::string& programFolder) {
  std::string text;
  ReadProgramIni(programFolder, &text);  // none or unreadable: empty, the shipped values apply
  EncryptionSetting setting;
  if (!EncryptionStringOfIni(text, &setting.defaultString))
    setting.defaultString = ShippedEncryptionString();
  bool given = false;
  setting.cipher13 = Cipher13OfIni(text, &given);
  if (!given) setting.cipher13 = Cipher13OfIni(kShippedIniText, &given);
  return setting;
}
