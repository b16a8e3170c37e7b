// The main window's control states for each combination of source, mode, method and flags, and
// the tooltips that follow the mode.
#include <gtest/gtest.h>

#include <set>

#include "resources/resource.h"
#include "tests/ui/UiFixture.h"
#include "ui/JobState.h"
#include "ui/UpdateControls.h"

namespace {

// The controls that UpdateControls decides about.
const int kOptions[] = {IDC_USE_DESCRIPTION,  IDC_DESCRIPTION_FIELD, IDC_ENCRYPT,
                        IDC_ENCRYPTION_FIELD, IDC_SIZE_FIELD,        IDC_COUNT_FIELD,
                        IDC_PRESET_LIST,      IDC_METHOD_LIST,       IDC_DESTINATION_LIST,
                        IDC_OUTPUT_FIELD,     IDC_FOLDER_CHOOSE,     IDC_START};

// A ready split with the Vlip method and neither box ticked. The description and encryption text
// fields are left out because they open only with their tick; cases add them through With.
const std::set<int> kSplitAll = {
    IDC_USE_DESCRIPTION, IDC_ENCRYPT,          IDC_SIZE_FIELD,   IDC_COUNT_FIELD,   IDC_PRESET_LIST,
    IDC_METHOD_LIST,     IDC_DESTINATION_LIST, IDC_OUTPUT_FIELD, IDC_FOLDER_CHOOSE, IDC_START};
// The batch method loses the description and encryption boxes as well, which leaves eight of the
// ten above.
const std::set<int> kBatchFile = {
    IDC_SIZE_FIELD,       IDC_COUNT_FIELD,  IDC_PRESET_LIST,   IDC_METHOD_LIST,
    IDC_DESTINATION_LIST, IDC_OUTPUT_FIELD, IDC_FOLDER_CHOOSE, IDC_START};
const std::set<int> kJoin = {IDC_OUTPUT_FIELD, IDC_FOLDER_CHOOSE, IDC_START};

// The set comes in by value, so the shared constants stay as they are while a case gets its own
// enlarged copy.
std::set<int> With(std::set<int> controls, std::initializer_list<int> more) {
  controls.insert(more);
  return controls;
}

struct StateCase {
  const char* name;
  uint32_t ready, splitting;
  int method;  // -1: no selection
  uint32_t encrypt, useDescription;
  bool fourEnabledBefore;  // the encryption and description controls before the call
  std::set<int> enabled;
  uint32_t sealedSet = 0;
};
// GoogleTest prints a parameter with this operator; without it a failure would show the struct's
// raw bytes.
std::ostream& operator<<(std::ostream& out, const StateCase& c) {
  return out << c.name;
}

class UpdateControlsTest : public UiTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(UpdateControlsTest, EnablesOptionsForState) {
  const StateCase& c = GetParam();
  MemoryView view;
  DeclareMainWindow(view);
  view.InsertItem(IDC_METHOD_LIST, 0, "Vlip");
  view.InsertItem(IDC_METHOD_LIST, 1, "BAT file");
  view.SetSelection(IDC_METHOD_LIST, c.method);
  // Puts the four in a known state first, so a case can tell a control that UpdateControls
  // switches from one that it leaves alone.
  for (int control :
       {IDC_USE_DESCRIPTION, IDC_DESCRIPTION_FIELD, IDC_ENCRYPT, IDC_ENCRYPTION_FIELD}) {
    view.Enable(control, c.fourEnabledBefore);
  }
  job.sourceReady = c.ready;
  job.splitting = c.splitting;
  job.encrypt = c.encrypt;
  job.useDescription = c.useDescription;
  job.sealedSet = c.sealedSet;

  UpdateControls(view);
  // Compared as sets, so one failure shows both the controls wrongly enabled and those missing.
  // IDC_CHECK is not in kOptions and plays no part.
  std::set<int> enabled;
  for (int control : kOptions) {
    if (view.IsEnabled(control)) enabled.insert(control);
  }
  EXPECT_EQ(enabled, c.enabled);
}

// The starting flag gives several cases their force. SplitVlip starts the four disabled, so the
// two boxes must be switched on; SplitBatchFile starts them enabled, so they must be switched off
// even with both flags set. SplitNoMethodKeepsFour has selection -1 and expects the four to stay
// as they were, on top of the eight batch controls. NoSourceFieldsFollowFlags still expects the
// encryption field for a split without a source, while JoinNotReady with the same encrypt flag
// expects nothing.
INSTANTIATE_TEST_SUITE_P(
    States, UpdateControlsTest,
    ::testing::Values(
        StateCase{"NoSourceFieldsFollowFlags", 0, 1, 0, 1, 0, true, {IDC_ENCRYPTION_FIELD}},
        StateCase{"NoSourceNothingTicked", 0, 1, 0, 0, 0, true, {}},
        StateCase{"SplitVlip", 1, 1, 0, 0, 0, false, kSplitAll},
        StateCase{"SplitVlipBothTicked", 1, 1, 0, 1, 1, false,
                  With(kSplitAll, {IDC_ENCRYPTION_FIELD, IDC_DESCRIPTION_FIELD})},
        StateCase{"SplitBatchFile", 1, 1, 1, 1, 1, true, kBatchFile},
        StateCase{"SplitNoMethodKeepsFour", 1, 1, -1, 1, 1, true,
                  With(kBatchFile, {IDC_USE_DESCRIPTION, IDC_DESCRIPTION_FIELD, IDC_ENCRYPT,
                                    IDC_ENCRYPTION_FIELD})},
        // A set of the plain kind may be enciphered with the 1.3 cipher: the user ticks Encrypt,
        // whatever the method list shows, and types the string.
        StateCase{"Join", 1, 0, 0, 0, 1, true, With(kJoin, {IDC_ENCRYPT})},
        StateCase{"JoinBatchMethodShown", 1, 0, 1, 0, 0, false, With(kJoin, {IDC_ENCRYPT})},
        StateCase{"JoinEncrypted", 1, 0, 0, 1, 0, false,
                  With(kJoin, {IDC_ENCRYPT, IDC_ENCRYPTION_FIELD})},
        // A sealed set ticks Encrypt itself, which cannot be unticked.
        StateCase{"JoinSealed", 1, 0, 0, 1, 0, false, With(kJoin, {IDC_ENCRYPTION_FIELD}), 1},
        StateCase{"JoinNotReady", 0, 0, 0, 1, 0, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both modes run on one view, so the second call has to replace the tooltips of the first, not
// just fill empty ones.
TEST(UpdateControlsTooltips, FollowMode) {
  MemoryView view;
  DeclareMainWindow(view);
  ResetJobState();
  job.splitting = 1;
  UpdateControls(view);
  EXPECT_EQ(view.Tooltip(IDC_FOLDER_CHOOSE), "Select Folder for Vlipped File");
  EXPECT_EQ(view.Tooltip(IDC_OUTPUT_FIELD), "Output Folder for Vlipped File");
  EXPECT_EQ(view.Tooltip(IDC_START), "Start Vlipping");
  EXPECT_EQ(view.Tooltip(IDC_PATH_FIELD), "File to be Vlipped");
  job.splitting = 0;
  UpdateControls(view);
  EXPECT_EQ(view.Tooltip(IDC_FOLDER_CHOOSE), "Select Folder for Restored File");
  EXPECT_EQ(view.Tooltip(IDC_OUTPUT_FIELD), "Output Folder for Restored File");
  EXPECT_EQ(view.Tooltip(IDC_START), "Start UnVlipping");
  EXPECT_EQ(view.Tooltip(IDC_PATH_FIELD), "File to be UnVlipped");
  ResetJobState();
}

// The encryption group names the cipher that a split writes, the 1.3 one for what it is, and
// what a join knows of its set.
TEST(UpdateControlsTooltips, TheEncryptionWordsNameTheCipher) {
  MemoryView view;
  DeclareMainWindow(view);
  // DeclareMainWindow does not declare the group box, so this test adds it.
  view.Add(IDC_ENCRYPTION_GROUP, "Encryption");
  const struct {
    uint32_t splitting, encryptWith13, sealedSet;
    const char* group;
  } cases[] = {
      {1, 0, 0, "Encryption (AES-256-GCM)"},
      {1, 1, 0, "Encryption: Vlip 1.3 cipher - compatible with 1.3, NOT secure"},
      {0, 0, 1, "Encryption: the set is enciphered (AES-256-GCM)"},
      {0, 0, 0, "Encryption: tick Encrypt if the set was enciphered"},
  };
  for (const auto& c : cases) {
    // Clears what the previous row set, so a row's text depends on its own three flags.
    ResetJobState();
    job.splitting = c.splitting;
    job.encryptWith13 = c.encryptWith13;
    job.sealedSet = c.sealedSet;
    UpdateControls(view);
    EXPECT_EQ(view.FieldText(IDC_ENCRYPTION_GROUP), c.group);
  }
  // The last row left its three flags at 0, so setting two of them gives a split with the 1.3
  // cipher.
  job.splitting = 1;
  job.encryptWith13 = 1;
  UpdateControls(view);
  EXPECT_EQ(view.Tooltip(IDC_ENCRYPT),
            "Vlip 1.3 cipher (Vlip.ini): not secure, 32 known bytes of the file give the key away");
  // The job state is global; resetting it keeps these flags out of later tests.
  ResetJobState();
}

}  // namespace
