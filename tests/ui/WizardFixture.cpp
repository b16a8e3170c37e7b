/*
 * Runs the wizard in memory over files in a temporary folder. SetUp points the desktop action at a
 * folder of the test's own and calls Restart, which resets the global job state and builds a new
 * wizard and sheet. A test then writes a source or a set header, calls Start with its path and
 * drives the pages. The wizard reads its argument through ReadWizardTestArgument, so Start sets
 * the global string before it starts the sheet.
 */
#include "tests/ui/WizardFixture.h"

#include <filesystem>
#include <vector>

#include "engine/SegmentFormat.h"
#include "engine/Text.h"
#include "resources/resource.h"
#include "tests/support/FirstSegment.h"
#include "ui/Actions.h"
#include "ui/JobState.h"
#include "ui/MessageRequest.h"

std::string wizardTestArgument;

ArgumentResult ReadWizardTestArgument(uint32_t index, char* destination, size_t capacity) {
  // An empty string counts as no argument; with a capacity of 0 not even the terminator is
  // written.
  if (index != 1 || wizardTestArgument.empty()) {
    if (capacity) destination[0] = '\0';
    return kArgumentMissing;
  }
  return CopyText(destination, capacity, wizardTestArgument.c_str()) ? kArgumentFound
                                                                     : kArgumentTooLong;
}

void WizardTest::SetUp() {
  TempFolderTest::SetUp();
  wizardTestArgument.clear();
  std::filesystem::create_directory(Path("Desktop"));
  desktop = ProgramPath("Desktop");
  uiActions = UiActions{};
  uiActions.desktopFolder = [this] { return desktop; };
  Restart();
}

void WizardTest::Restart() {
  ResetJobState();
  ResetMessageRequest();
  // A first start: no settings file.
  job.wizardAtStart = 1;
  job.destinationMode = 2;
  // The sheet was made from the old wizard, so it goes first; emplace then destroys that wizard.
  sheet.reset();
  wizard.emplace(ReadWizardTestArgument);
  sheet.emplace(*wizard);
}

void WizardTest::TearDown() {
  uiActions = UiActions{};
  wizardTestArgument.clear();
  TempFolderTest::TearDown();
}

std::string WizardTest::MakeSource(const std::string& name, size_t size, uint32_t seed) {
  WriteBytes(name, PatternBytes(size, seed));
  return ProgramPath(name);
}

std::string WizardTest::MakeSparseSource(const std::string& name, uint64_t size) {
  WriteBytes(name, {});
  std::filesystem::resize_file(Path(name), size);
  return ProgramPath(name);
}

std::string WizardTest::MakeSetHeader(const std::string& prefix, const std::string& sourceName,
                                      uint32_t segmentCount, const std::string& description,
                                      uint32_t number) {
  // Only segment 1 is written; with number 3 the returned path names a file that this call does
  // not create.
  WriteBytes(SegmentName(prefix, 1),
             FirstSegmentBytes(sourceName, segmentCount, description, 1000));
  return ProgramPath(SegmentName(prefix, number));
}

void WizardTest::Start(const std::string& argument) {
  wizardTestArgument = argument;
  CopyText(job.sourcePath, argument.c_str());
  sheet->Start();
}

void WizardTest::ChooseFile(const std::string& path) {
  // The answer is queued before the click that asks for it.
  page(kFilePage).fileChoices.push_back(path);
  page(kFilePage).Click(IDC_WIZ_FILE_CHOOSE);
}
