// The settings file "dVlip.dat" in the program folder: the wizard setting, the rebuild method,
// the destination mode and the last source path, with the program folder whose start the file
// keeps a copy of. The windows keep these fields in their job state and hand them over as a
// SettingsImage.
//
// Layout (508 bytes, numbers u32 little-endian, texts NUL-terminated inside their fields):
//   0   8    "VLIP1302", not checked on loading
//   8   4    wizardAtStart
//   12  4    rebuildMethod
//   16  4    destinationMode
//   20  310  sourcePath
//   330 178  the first 178 bytes of programFolder, never applied on loading
#pragma once

#include <cstddef>
#include <cstdint>

constexpr char kSettingsFileName[] = "dVlip.dat";
// The file's mark, written without its terminator. It holds the same bytes as a set's magic
// (kMagic) but is a fact of its own: a new set variant gets a magic of its own, while the
// settings file stays as it is.
constexpr char kSettingsMark[] = "VLIP1302";
constexpr uint32_t kSettingsMarkLength = sizeof kSettingsMark - 1;
constexpr uint32_t kSettingsBlockLength = 500;    // the block behind the mark
constexpr uint32_t kSettingsAppliedLength = 322;  // wizardAtStart to the end of sourcePath
constexpr uint32_t kSettingsFileLength = kSettingsMarkLength + kSettingsBlockLength;
constexpr size_t kSettingsPathCapacity = 300;
// A save writes the file under its name with this behind it first, then renames it.
constexpr char kSettingsWrittenSuffix[] = ".new";
constexpr size_t kSettingsSourcePathField = 310;
constexpr size_t kSettingsProgramFolderField = 300;

// The fields that the settings file stores, in the order and widths of its block (the program
// folder is stored cut to the block's last 178 bytes). Texts are NUL-terminated in their fields.
struct SettingsImage {
  uint32_t wizardAtStart = 0;
  uint32_t rebuildMethod = 0;    // 0 headers, 1 raw pieces and "UnVlip.bat"
  uint32_t destinationMode = 0;  // 0 folder, 2 named folder
  char sourcePath[kSettingsSourcePathField] = {};
  char programFolder[kSettingsProgramFolderField] = {};  // ends in "\"
};

// Reads the settings file of `settings->programFolder` into `*settings`. A file that cannot be
// opened (or a folder too long to name it) gives the defaults: wizard at start 1, rebuild method 0,
// destination mode 2. Otherwise the bytes that the file holds from offset 8, up to the end of
// the sourcePath field, replace the same bytes of those fields; bytes it does not hold leave
// theirs unchanged. A rebuild method other than 0 or 1, or a destination mode other than 0 or 2,
// is then taken as its default. A sourcePath without a terminator is cut to 309 bytes.
void LoadSettings(SettingsImage* settings);

// Writes the settings file of `settings.programFolder` from `settings`: first beside it
// ("dVlip.dat.new"), then renamed over it. False when it could not be written; the settings file
// then stays as it was (or missing), so the next start takes the old settings or the defaults
// rather than half a file. A settings file that another program holds open is not replaced.
bool SaveSettings(const SettingsImage& settings);
