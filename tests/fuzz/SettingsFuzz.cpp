// Fuzz target: an arbitrary file as the settings file "dVlip.dat", loaded into the job state as
// start-up loads it.
//
// Checked against the layout alone: the bytes the file holds from offset 8, up to the end of
// the source path's field, replace those of the three option words and the source path, which
// stays terminated inside its 310 bytes, and a rebuild method or destination mode that the
// program never writes is then taken as its default (0 and 2); nothing else of the job changes
// (the stored program folder is never applied). Saving what was loaded writes a 508-byte file with
// the mark, and loading that gives the same settings again.
#include <cstring>

#include "app/Settings.h"
#include "engine/Text.h"
#include "tests/fuzz/FuzzSupport.h"
#include "ui/JobState.h"

namespace {

constexpr size_t kApplied = 322;  // the option words and the source path
constexpr size_t kPathAt = 12;    // the source path within the block
constexpr size_t kPathWidth = 310;

uint32_t Word(const uint8_t* at) {
  return at[0] | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

void PutWord(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t RebuildMethodOf(uint32_t word) {
  return word == 0 || word == 1 ? word : 0;
}

uint32_t DestinationModeOf(uint32_t word) {
  return word == 0 || word == 2 ? word : 2;
}

struct Settings {
  uint32_t wizard, rebuild, destination;
  std::string path;
  bool operator==(const Settings& other) const {
    return wizard == other.wizard && rebuild == other.rebuild && destination == other.destination &&
           path == other.path;
  }
};

// The settings file into `job`, as Vlip.exe's start-up loads it, and `job` into the file, as
// the main window saves it.
void LoadIntoTheJob() {
  SettingsImage settings = SettingsOfJob();
  LoadSettings(&settings);
  TakeSettings(settings);
}

bool SaveFromTheJob() {
  return SaveSettings(SettingsOfJob());
}

Settings Loaded() {
  Require(std::memchr(job.sourcePath, '\0', sizeof job.sourcePath) != nullptr,
          "the source path is not terminated inside its field");
  return Settings{job.wizardAtStart, job.rebuildMethod, job.destinationMode, job.sourcePath};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartInput();
  const std::string folder = ProgramPathOf(FuzzFolder()) + "\\";
  CopyText(job.programFolder, folder.c_str());
  CopyText(job.outputFolder, "C:\\untouched");
  job.wizardAtStart = 0xA1;
  job.rebuildMethod = 0xB2;
  job.destinationMode = 0xC3;
  CopyText(job.sourcePath, "C:\\before\\report.doc");
  WriteFileBytes(FuzzFolder() + "/dVlip.dat", data, size);

  // The image that loading must give: the file's bytes over the current values.
  uint8_t image[kApplied] = {};
  PutWord(image, job.wizardAtStart);
  PutWord(image + 4, job.rebuildMethod);
  PutWord(image + 8, job.destinationMode);
  std::memcpy(image + kPathAt, job.sourcePath, kPathWidth);
  if (size > 8) std::memcpy(image, data + 8, std::min(size - 8, kApplied));
  char path[kPathWidth + 1] = {};
  std::memcpy(path, image + kPathAt, kPathWidth - 1);  // a path without a terminator is cut
  const Settings expected{Word(image), RebuildMethodOf(Word(image + 4)),
                          DestinationModeOf(Word(image + 8)), path};

  LoadIntoTheJob();
  const Settings loaded = Loaded();
  Require(loaded == expected, "loading did not give the file's settings");
  Require(std::strcmp(job.programFolder, folder.c_str()) == 0, "the program folder changed");
  Require(std::strcmp(job.outputFolder, "C:\\untouched") == 0, "a field beyond the image changed");
  Require(job.splitting == 1, "a field before the image changed");

  Require(SaveFromTheJob(), "saving failed");
  const std::vector<uint8_t> saved = ReadFileBytes(FuzzFolder() + "/dVlip.dat");
  Require(saved.size() == 508 && std::memcmp(saved.data(), "VLIP1302", 8) == 0,
          "the saved file is not 508 bytes with the mark");
  job.wizardAtStart = job.rebuildMethod = job.destinationMode = 0;
  job.sourcePath[0] = '\0';
  LoadIntoTheJob();
  Require(Loaded() == loaded, "saving and loading again changed the settings");
  return 0;
}
