// The process-wide job state of the windows: the options that the main window and the wizard
// edit, the paths and sizes that inspection and sizing work out, the settings fields and the
// header fields of an inspected set. There is one instance, `job`, for the whole process; when a
// job starts, the windows make its JobOptions from it (ui/RunJob.h), and the job never writes
// it. What a running job counts and shows lies in its JobRun.
//
// Texts are single-byte, NUL-terminated, in fixed buffers.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "app/Settings.h"
#include "engine/FirstSegment.h"
#include "engine/SegmentHeader.h"
#include "engine/SetLimits.h"
#include "platform/Files.h"

struct JobState {
  // Options and mode flags.
  uint32_t sourceReady = 0;  // a file has been inspected; also the handlers' guard
  uint32_t splitting = 1;    // 1 split sourcePath, 0 join the chosen set
  uint32_t encrypt = 0;
  uint32_t useDescription = 0;
  // Join: the inspected set is sealed (its first segment says so), which Encrypt then shows
  // ticked. A set of the plain kind may or may not be enciphered with the 1.3 cipher: the user
  // says so by ticking Encrypt.
  uint32_t sealedSet = 0;

  // The settings fields (app/Settings.h stores them; SettingsOfJob and TakeSettings carry them).
  uint32_t wizardAtStart = 0;
  uint32_t rebuildMethod = 0;    // 0 headers, 1 raw pieces and "UnVlip.bat"
  uint32_t destinationMode = 0;  // 0 folder, 2 named folder
  char sourcePath[kSettingsSourcePathField] = {};
  char programFolder[kSettingsProgramFolderField] = {};  // ends in "\"

  char outputFolder[300] = {};
  char segmentBase[kLongestSetBase + 1] =
      {};  // join: chosen segment's path less its last 8 characters
  char sourceName[310] = {};
  char encryptionString[300] = {};
  char description[kLongestShownDescription + 1] = {};
  uintptr_t instanceHandle = 0;
  // The setting for an empty encryption string (Vlip.ini), which the 1.3 cipher then takes.
  std::string defaultEncryptionString;
  // The setting Cipher=1.3 (Vlip.ini): a split with Encrypt writes the 1.3 cipher, which is not
  // secure, for receivers who still run 1.3; else a sealed set.
  uint32_t encryptWith13 = 0;
  // The setting for the share of a split set that recovery files cover (Vlip.ini); 0: none.
  uint32_t recoveryPercent = 0;

  // Sizes.
  // The preset that made the layout (its index), or -1 once a size or a count entry has made
  // another: a set whose cipher stores more than the plain bytes sizes a preset's segments anew
  // so that they still fit the medium (engine/PresetLayout.h).
  int32_t layoutPreset = -1;
  uint32_t segmentCount = 0;
  uint32_t segmentSize = 0;
  uint32_t lastSegmentSize = 0;  // 0: the last segment is a full one
  SourceSize sourceSize = 0;     // the whole size; for a set, the header's 16-bit size
  uint32_t removableMedia = 0;

  // Source metadata, carried by the first segment's header.
  platform::FileTime creationTime = 0;
  platform::FileTime lastAccessTime = 0;
  platform::FileTime lastWriteTime = 0;
  uint32_t sourceAttributes = 0;

  // The wizard's Finish sets it to 100, the sign for the main window to run the job.
  std::atomic<uint32_t> progressPercent{0};
};

// The one job state of the process.
extern JobState job;

// Puts `job` back to its start values. The program never needs this (one job per process);
// tests and fuzzers run many jobs in one process.
void ResetJobState();

// The header fields of `job` as a header (texts cut to the header's fields).
SegmentHeader HeaderOfJob();
// Copies an accepted header into the fields of `job`, its texts in UTF-8 (see
// Utf8OfStoredText).
void TakeHeader(const SegmentHeader& header);

// The settings fields of `job`, and their replacement.
SettingsImage SettingsOfJob();
void TakeSettings(const SettingsImage& settings);
