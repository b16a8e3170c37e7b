#include "app/Settings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/Text.h"
#include "platform/Files.h"

namespace {

// Offsets within the block behind the mark.
constexpr size_t kWizardAtStartAt = 0;
constexpr size_t kRebuildMethodAt = 4;
constexpr size_t kDestinationModeAt = 8;
constexpr size_t kSourcePathAt = 12;
constexpr size_t kSourcePathLength = kSettingsSourcePathField;  // 310
constexpr size_t kProgramFolderAt = kSourcePathAt + kSourcePathLength;
constexpr uint32_t kDefaultWizardAtStart = 1;
constexpr uint32_t kDefaultRebuildMethod = 0;
constexpr uint32_t kDefaultDestinationMode = 2;
constexpr size_t kProgramFolderLength = kSettingsBlockLength - kProgramFolderAt;  // 178
static_assert(kProgramFolderAt == kSettingsAppliedLength, "the applied part ends at sourcePath");
static_assert(kProgramFolderLength == 178, "the block keeps 178 bytes of the program folder");

void PutNumber(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetNumber(const uint8_t* at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t{at[i]} << (8 * i);
  return value;
}

// At most `maxLength` bytes of a text into a field of `width` bytes, zeros after them.
void PutText(uint8_t* at, size_t width, const char* text, size_t maxLength) {
  std::memset(at, 0, width);
  std::memcpy(at, text, strnlen(text, maxLength));
}

void PutOptionWords(const SettingsImage& settings, uint8_t* block) {
  PutNumber(block + kWizardAtStartAt, settings.wizardAtStart);
  PutNumber(block + kRebuildMethodAt, settings.rebuildMethod);
  PutNumber(block + kDestinationModeAt, settings.destinationMode);
}

// The words the program itself writes: rebuild method 0 (headers) or 1 (raw pieces and a batch
// file); destination mode 0 (the folder) or 2 (a named folder in it), never the list position
// of "Floppy". Any other word (a damaged or edited file) would leave the method list without a
// selection and the split without a way to write its segments, and would be saved again, so it
// is taken as its default. `wizardAtStart` is a flag: every value means something.
void ReplaceOutOfRangeWords(SettingsImage* settings) {
  if (settings->rebuildMethod != 0 && settings->rebuildMethod != 1) {
    settings->rebuildMethod = kDefaultRebuildMethod;
  }
  if (settings->destinationMode != 0 && settings->destinationMode != 2) {
    settings->destinationMode = kDefaultDestinationMode;
  }
}

void DecodeAppliedPart(const uint8_t* block, SettingsImage* settings) {
  settings->wizardAtStart = GetNumber(block + kWizardAtStartAt);
  settings->rebuildMethod = GetNumber(block + kRebuildMethodAt);
  settings->destinationMode = GetNumber(block + kDestinationModeAt);
  std::memcpy(settings->sourcePath, block + kSourcePathAt, kSourcePathLength);
  if (std::memchr(settings->sourcePath, '\0', kSourcePathLength) == nullptr) {
    settings->sourcePath[kSourcePathLength - 1] = '\0';
  }
}

// programFolder + "dVlip.dat"; false when it does not fit the path buffer.
bool SettingsPath(const SettingsImage& settings, char (&path)[kSettingsPathCapacity]) {
  if (std::memchr(settings.programFolder, '\0', sizeof settings.programFolder) == nullptr)
    return false;
  return CopyText(path, settings.programFolder) && AppendText(path, kSettingsFileName);
}

}  // namespace

void LoadSettings(SettingsImage* settings) {
  char path[kSettingsPathCapacity];
  platform::File file;
  if (SettingsPath(*settings, path)) {
    file =
        platform::File::Open(path, {platform::Access::Read, platform::Disposition::OpenExisting});
  }
  if (!file.IsOpen()) {
    settings->wizardAtStart = kDefaultWizardAtStart;
    settings->rebuildMethod = kDefaultRebuildMethod;
    settings->destinationMode = kDefaultDestinationMode;
    return;
  }

  // Only the bytes the file holds replace their counterparts: the read bytes are laid over an
  // image of the current values, which is then decoded.
  uint8_t block[kSettingsBlockLength] = {};
  uint32_t got = 0;
  if (file.Seek(kSettingsMarkLength)) file.ReadFully(block, sizeof block, &got);
  file.Close();

  uint8_t applied[kSettingsAppliedLength];
  PutOptionWords(*settings, applied);
  std::memcpy(applied + kSourcePathAt, settings->sourcePath, kSourcePathLength);
  std::memcpy(applied, block, std::min<size_t>(got, kSettingsAppliedLength));
  DecodeAppliedPart(applied, settings);
  ReplaceOutOfRangeWords(settings);
}

bool SaveSettings(const SettingsImage& settings) {
  char path[kSettingsPathCapacity];
  if (!SettingsPath(settings, path)) return false;

  uint8_t bytes[kSettingsFileLength];
  std::memcpy(bytes, kSettingsMark, kSettingsMarkLength);
  uint8_t* block = bytes + kSettingsMarkLength;
  PutOptionWords(settings, block);
  // sourcePath keeps its terminator inside the field; the program folder is a cut copy.
  PutText(block + kSourcePathAt, kSourcePathLength, settings.sourcePath, kSourcePathLength - 1);
  PutText(block + kProgramFolderAt, kProgramFolderLength, settings.programFolder,
          kProgramFolderLength);

  // A file that another program holds open is left alone, as the system's rename over it would
  // be on Windows; POSIX would rename over it all the same.
  platform::OsError error;
  platform::File old = platform::File::Open(
      path, {platform::Access::Write, platform::Disposition::OpenExisting}, &error);
  if (!old.IsOpen() && error.kind != platform::ErrorKind::NotFound) return false;
  old.Close();

  // The new settings take the file's name only once they are written whole, so that a failed
  // save keeps the old ones.
  const std::string written = std::string(path) + kSettingsWrittenSuffix;
  platform::File file =
      platform::File::Open(written, {platform::Access::Write, platform::Disposition::CreateAlways});
  if (!file.IsOpen()) return false;
  bool whole = file.Write(bytes, sizeof bytes);
  if (!file.Close()) whole = false;
  if (whole && platform::ReplaceFile(written, path)) return true;
  platform::DeleteFile(written);
  return false;
}
