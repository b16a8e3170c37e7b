// A wizard run in memory over real files: a temporary folder with a desktop in it, the wizard's
// four pages in a WizardMemorySheet, and a command line of the test's choosing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/MemoryView.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WizardMemorySheet.h"
#include "ui/Wizard.h"

// The command line that the fixture's wizard reads: the program and, when not empty, this one
// argument.
extern std::string wizardTestArgument;
ArgumentResult ReadWizardTestArgument(uint32_t index, char* destination, size_t capacity);

class WizardTest : public TempFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a source of `size` pattern bytes; returns its path as the program writes paths.
  std::string MakeSource(const std::string& name, size_t size, uint32_t seed = 1);
  // Writes a source of `size` bytes that takes no room on disk (only its size is read).
  std::string MakeSparseSource(const std::string& name, uint64_t size);
  // Writes the first segment of a set named `prefix` (PREF0001.vlp, with a header for a
  // source `sourceName` of `segmentCount` segments) and returns the path of segment `number`.
  std::string MakeSetHeader(const std::string& prefix, const std::string& sourceName,
                            uint32_t segmentCount, const std::string& description,
                            uint32_t number = 1);

  // Starts the wizard as the main window does: the argument (if any) is in `sourcePath`.
  void Start(const std::string& argument = "");
  // A new process: the job state as after a start without settings, and a new wizard.
  void Restart();
  // Chooses `path` with page 1's file chooser.
  void ChooseFile(const std::string& path);

  MemoryView& page(int index) { return sheet->page(index); }

  std::string desktop;  // the desktop folder, as the program writes paths
  std::optional<Wizard> wizard;
  std::optional<WizardMemorySheet> sheet;
};
