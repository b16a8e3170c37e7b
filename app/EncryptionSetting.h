// The encryption settings of Vlip.ini: `defaultEncryptionString`, the key source for an empty
// encryption string, which the 1.3 cipher then takes, and the cipher that Vlip.exe's Encrypt
// writes new sets with. Their shipped values come from resources/Vlip.ini, built into the
// program; a Vlip.ini in the program folder overrides each value that it gives.
//
// Ini rules: lines "[Section]", "Name=Value", comments starting with ";" or "#", blank lines.
// Names compare without regard to case; blanks around names and values are dropped; a value in
// double quotes keeps its inner blanks. The first matching line counts.
#pragma once

#include <string>

constexpr char kEncryptionIniFileName[] = "Vlip.ini";
constexpr char kEncryptionIniSection[] = "Vlip";
constexpr char kEncryptionIniName[] = "DefaultEncryptionString";
// "Cipher=1.3" asks for the 1.3 cipher; any other value, or none, for AES-256-GCM.
constexpr char kCipherIniName[] = "Cipher";
constexpr char kCipher13Value[] = "1.3";

struct EncryptionSetting {
  std::string defaultString;  // for an empty string, in the 1.3 cipher; never for a sealed set
  // New enciphered sets of Vlip.exe take the 1.3 cipher, for receivers who still run 1.3: it is
  // compatible with 1.3 and not secure. Off: sealed sets (AES-256-GCM).
  bool cipher13 = false;
};

// The value of `name` in section `section` of ini text `text`. False when there is no such
// line or its value is empty.
bool FindIniValue(const std::string& text, const std::string& section, const std::string& name,
                  std::string* value);

// The text of "Vlip.ini" in `programFolder` (a folder ending in "\"): false when there is none,
// or one that cannot be read whole or is too large to be a settings file.
bool ReadProgramIni(const std::string& programFolder, std::string* text);

// The default encryption string that an ini text gives: false when it names none, or one that
// is not usable as an encryption string (control bytes, or too long for the 300-byte field of
// the 1.3 cipher's string).
bool EncryptionStringOfIni(const std::string& text, std::string* value);

// The cipher that an ini text asks for: true for the 1.3 cipher ("Cipher=1.3", any case), false
// for any other value; `*given` says whether it names a cipher at all.
bool Cipher13OfIni(const std::string& text, bool* given);

// The value shipped in the program.
std::string ShippedEncryptionString();

// The settings that "Vlip.ini" in `programFolder` (a folder ending in "\") gives, each that it
// does not give (or gives unusable) from the shipped file.
EncryptionSetting LoadEncryptionSetting(const std::string& programFolder);
