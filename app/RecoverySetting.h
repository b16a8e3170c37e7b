// The setting `Recovery`: the share of a set, in percent, that Vlip.exe's split writes recovery
// files for (engine/RecoveryFiles.h); 0, the shipped value, writes none. It lives in Vlip.ini
// beside the program, read by the same rules as the encryption setting (EncryptionSetting.h).
#pragma once

#include <cstdint>
#include <string>

constexpr char kRecoveryIniName[] = "Recovery";

// The share that an ini text gives: false when it names none, or one that is not a whole number
// from 0 to kMaxRecoveryPercent.
bool RecoveryPercentOfIni(const std::string& text, uint32_t* percent);

// The share that "Vlip.ini" in `programFolder` (a folder ending in "\") gives when it gives a
// usable one, else the shipped value.
uint32_t LoadRecoverySetting(const std::string& programFolder);
