// What the window-logic tests share: the main window and the message window declared as their
// templates have them, a fixture that fills the window actions with recorders, and files on
// disk to inspect (sources and first segments of sets).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/MemoryView.h"
#include "tests/support/TempFolder.h"

// The main window's controls (template 1006), with the states and texts they start with.
void DeclareMainWindow(MemoryView& view);
// The message window's controls (template 1005).
void DeclareMessageWindow(MemoryView& view);

// The fields of a first segment's header, written byte by byte as the set format lays them out.
struct HeaderSpec {
  uint16_t count = 3;
  uint8_t descriptionFlag = 0;
  std::string description;
  std::string sourceName = "report.doc";
  uint16_t size = 0x4240;
  uint64_t creationTime = 0x01D0000000000001;
  uint64_t lastAccessTime = 0x01D0000000000002;
  uint64_t lastWriteTime = 0x01D0000000000003;
  uint16_t attributes = 0x20;
};
std::vector<uint8_t> HeaderBytes(const HeaderSpec& spec);

class UiTest : public TempFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file of `size` bytes in the test folder; returns the path as the program writes it.
  std::string WriteSource(const std::string& name, size_t size);
  // A first segment with `spec`'s header and a few payload bytes; returns its program path.
  std::string WriteFirstSegment(const std::string& name, const HeaderSpec& spec = HeaderSpec());

  std::string desktop = "C:\\Users\\ann\\Desktop";  // uiActions.desktopFolder's answer
  std::vector<std::string> events;  // "save", "job", "wizard", "exit 0", in the order they came
};
