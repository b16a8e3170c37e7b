/*
 * Declares the main and message windows as in-memory views, builds a first segment's header byte
 * by byte, and supplies a fixture whose window actions mostly record what was asked. A test
 * declares a window on its own MemoryView, lets the window logic act on it, then reads the control
 * states and the order of entries in events. The actions sit in the global uiActions, so SetUp
 * fills it and TearDown empties it around each test.
 */
#include "tests/ui/UiFixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "resources/resource.h"
#include "ui/Actions.h"

void DeclareMainWindow(MemoryView& view) {
  view.Add(IDC_PATH_FIELD, "None Selected").Add(IDC_SIZE_DISPLAY, "0");
  view.AddAll({IDC_DESCRIPTION_FIELD, IDC_COUNT_FIELD, IDC_SIZE_FIELD, IDC_ENCRYPTION_FIELD,
               IDC_OUTPUT_FIELD, IDC_PRESET_LIST, IDC_METHOD_LIST, IDC_DESTINATION_LIST});
  view.AddButton(IDC_FILE_CHOOSE, "Choose...").AddButton(IDC_CHECK, "Check");
  view.AddButton(IDC_USE_DESCRIPTION, "Use").AddButton(IDC_ENCRYPT, "Encrypt");
  view.AddButton(IDC_FOLDER_CHOOSE, "Choose...").AddButton(IDC_INFO);
  view.AddButton(IDC_SHOW_WIZARD, "Show Wizard at start").AddButton(IDC_HELP_BUTTON, "Help");
  view.AddButton(IDC_CANCEL, "Cancel").AddButton(IDC_START, "Decide!");
  // Thirteen controls start disabled: the twelve that UpdateControls decides about, and the Check
  // button.
  for (int control :
       {IDC_CHECK, IDC_USE_DESCRIPTION, IDC_DESCRIPTION_FIELD, IDC_PRESET_LIST, IDC_COUNT_FIELD,
        IDC_SIZE_FIELD, IDC_METHOD_LIST, IDC_ENCRYPT, IDC_ENCRYPTION_FIELD, IDC_DESTINATION_LIST,
        IDC_OUTPUT_FIELD, IDC_FOLDER_CHOOSE, IDC_START}) {
    view.Enable(control, false);
  }
}

void DeclareMessageWindow(MemoryView& view) {
  view.AddButton(IDC_MSG_BUTTON1, "Continue").AddButton(IDC_MSG_BUTTON2, "Cancel");
  view.AddAll({IDC_MSG_LINE1, IDC_MSG_LINE2, IDC_MSG_LINE3, IDC_MSG_LINE4, IDC_MSG_DESCRIPTION,
               IDC_MSG_PROGRESS});
  for (int control : {IDC_MSG_BUTTON2, IDC_MSG_DESCRIPTION, IDC_MSG_PROGRESS}) {
    view.Show(control, false);
  }
}

namespace {

// Low byte first, whatever the host's byte order: 0x4240 is stored as 0x40, then 0x42. The caller
// must leave room for both bytes.
void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU64(std::vector<uint8_t>& bytes, size_t at, uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> HeaderBytes(const HeaderSpec& spec) {
  // 639 is the last field's offset, 637, plus its two bytes. Starting from zeros pads both
  // 300-byte texts, so a short one ends in a NUL; one of 300 characters or more fills its field
  // and has none.
  std::vector<uint8_t> bytes(639, 0);
  std::memcpy(bytes.data(), "VLIP1302", 8);
  PutU16(bytes, 8, spec.count);
  bytes[10] = spec.descriptionFlag;
  std::memcpy(bytes.data() + 11, spec.description.data(),
              std::min<size_t>(spec.description.size(), 300));
  std::memcpy(bytes.data() + 311, spec.sourceName.data(),
              std::min<size_t>(spec.sourceName.size(), 300));
  PutU16(bytes, 611, spec.size);
  PutU64(bytes, 613, spec.creationTime);
  PutU64(bytes, 621, spec.lastAccessTime);
  PutU64(bytes, 629, spec.lastWriteTime);
  PutU16(bytes, 637, spec.attributes);
  return bytes;
}

void UiTest::SetUp() {
  TempFolderTest::SetUp();
  uiActions = UiActions();
  uiActions.desktopFolder = [this] { return desktop; };
  uiActions.saveSettings = [this] { events.push_back("save"); };
  uiActions.runJob = [this](View&) { events.push_back("job"); };
  uiActions.runSetupWizard = [this](View&) { events.push_back("wizard"); };
  uiActions.endProcess = [this](uint32_t code) {
    events.push_back("exit " + std::to_string(code));
  };
}

void UiTest::TearDown() {
  // The recorders capture this, so they must be gone before the fixture is destroyed.
  uiActions = UiActions();
  TempFolderTest::TearDown();
}

std::string UiTest::WriteSource(const std::string& name, size_t size) {
  WriteBytes(name, PatternBytes(size));
  return ProgramPath(name);
}

std::string UiTest::WriteFirstSegment(const std::string& name, const HeaderSpec& spec) {
  std::vector<uint8_t> bytes = HeaderBytes(spec);
  bytes.insert(bytes.end(), {1, 2, 3});
  WriteBytes(name, bytes);
  return ProgramPath(name);
}
