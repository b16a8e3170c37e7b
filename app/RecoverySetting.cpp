/*
 * Reads the recovery percentage from the program folder's ini file, falling back to the built-in
 * text when that gives no usable number.
 */
#include "app/RecoverySetting.h"

#include "VlipIni.h"  // generated from resources/Vlip.ini: kShippedIniText
#include "app/EncryptionSetting.h"
#include "engine/RecoveryFiles.h"

bool RecoveryPercentOfIni(const std::string& text, uint32_t* percent) {
  std::string found;
  if (!FindIniValue(text, kEncryptionIniSection, kRecoveryIniName, &found)) return false;
  // Three digits keep the sum at 999 or less, so it cannot overflow; "0005" is refused too.
  if (found.size() > 3) return false;
  uint32_t value = 0;
  for (char c : found) {
    if (c < '0' || c > '9') return false;
    // "25" gives 2, then 2 * 10 + 5 = 25.
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value > kMaxRecoveryPercent) return false;
  *percent = value;
  return true;
}

uint32_t LoadRecoverySetting(const std::string& programFolder) {
  uint32_t percent = 0;
  std::string text;
  if (ReadProgramIni(programFolder, &text) && RecoveryPercentOfIni(text, &percent)) return percent;
  percent = 0;
  RecoveryPercentOfIni(kShippedIniText, &percent);
  return percent;
}
