// The setting `defaultEncryptionString`: the key source for an empty encryption string, which
// the 1.3 cipher then takes. Its shipped value comes from resources/Vlip.ini, built into the
// program; a Vlip.ini in the program folder overrides it.
//
// Ini rules: lines "[Section]", "Name=Value", comments starting with ";" or "#", blank lines.
// Names compare without regard to case; blanks around names and values are dropped; a value in
// double quotes keeps its inner blanks. The first matching line counts.
#pragma once

#include <string>

constexpr char kEncryptionIniFileName[] = "Vlip.ini";
constexpr char kEncryptionIniSection[] = "Vlip";
constexpr char kEncryptionIniName[] = "DefaultEncryptionString";

// The value of `name` in section `section` of ini text `text`. False when there is no such
// line or its value is empty.
bool FindIniValue(const std::string& text, const std::string& section, const std::string& name,
                  std::string* value);

// The default encryption string that an ini text gives: false when it names none, or one that
// is not usable as an encryption string (control bytes, or too long for the 300-byte field of
// the 1.3 cipher's string).
bool EncryptionStringOfIni(const std::string& text, std::string* value);

// The value shipped in the program.
std::string ShippedEncryptionString();

// The default encryption string: the one that "Vlip.ini" in `programFolder` (a folder ending
// in "\") gives when it gives a usable one, else the shipped value.
std::string LoadEncryptionSetting(const std::string& programFolder);
