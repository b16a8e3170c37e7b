/*
 * Holds the texts for a window's controls and recomputes which controls are live from the shared
 * `job` and the method list's selection. Nothing is cached between calls, so a change to either
 * shows only after UpdateControls runs again. AddInitialTooltips fills in the starting texts.
 * UpdateControls then replaces those that depend on the mode or the cipher, so the initial texts
 * have to go in first.
 */
#include "ui/UpdateControls.h"

#include "resources/resource.h"
#include "ui/JobState.h"

namespace {

struct Tooltip {
  int control;
  const char* text;
};

const Tooltip kInitialTooltips[] = {
    {IDC_CANCEL, "Abandon Job and Quit"},
    {IDC_FILE_CHOOSE, "Select File to Vlip or UnVlip"},
    {IDC_PATH_FIELD, "File for Vlipping or UnVlipping"},
    {IDC_DESCRIPTION_FIELD, "Description of the File"},
    {IDC_SIZE_FIELD, "Maximum Size in KBytes of Each Vlipped Segment"},
    {IDC_USE_DESCRIPTION, "Selects if you want to use a description"},
    {IDC_ENCRYPT, "Selects if you want to Encrypt the Vlipped File"},
    {IDC_ENCRYPTION_FIELD, "Encryption String - up to 32 characters"},
    {IDC_FOLDER_CHOOSE, "Select Folder for Vlipped File"},
    {IDC_DESTINATION_LIST, "Where the output will go"},
    {IDC_COUNT_FIELD, "Number of Vlipped Segments"},
    {IDC_METHOD_LIST, "Rebuilding method. Use 'BAT File' only if size is a ultra important."},
    {IDC_PRESET_LIST, "Quick 'Size' setting (Has not other effect)"},
    {IDC_HELP_BUTTON, "Opens up the ReadMe file"},
    {IDC_INFO, "Vlip Info"},
    {IDC_CHECK, "Checks if the file is valid for Vlipping or UnVlipping"},
    {IDC_SHOW_WIZARD, "Enables the Wizard next time Vlip starts"},
};

// `split` is shown while `job.splitting` is nonzero, `join` otherwise.
struct ModeTooltip {
  int control;
  const char* split;
  const char* join;
};

const ModeTooltip kModeTooltips[] = {
    {IDC_FOLDER_CHOOSE, "Select Folder for Vlipped File", "Select Folder for Restored File"},
    {IDC_OUTPUT_FIELD, "Output Folder for Vlipped File", "Output Folder for Restored File"},
    {IDC_START, "Start Vlipping", "Start UnVlipping"},
    {IDC_PATH_FIELD, "File to be Vlipped", "File to be UnVlipped"},
};

// Compared with the index that Selection returns, so both values must match the order of the items
// in the method list.
constexpr int kMethodVlip = 0;
constexpr int kMethodBatchFile = 1;

// What the encryption group, the Encrypt box and the string field say, for the cipher that a
// split writes or the kind of set that a join reads. The 1.3 cipher is named for what it is.
struct EncryptionWords {
  // `group` is written as the group's own text; `box` and `field` become tooltips.
  const char* group;
  const char* box;
  const char* field;
};

const EncryptionWords kSplitSealedWords = {
    "Encryption (AES-256-GCM)",
    "Enciphers and authenticates the Vlipped File; Vlip 1.3 cannot UnVlip it",
    "Encryption String - all of it counts, and it may not be empty"};
const EncryptionWords kSplit13Words = {
    "Encryption: Vlip 1.3 cipher - compatible with 1.3, NOT secure",
    "Vlip 1.3 cipher (Vlip.ini): not secure, 32 known bytes of the file give the key away",
    "Encryption String - only its first 32 characters count"};
const EncryptionWords kJoinSealedWords = {"Encryption: the set is enciphered (AES-256-GCM)",
                                          "The set is enciphered: type its Encryption String",
                                          "Encryption String of the set"};
const EncryptionWords kJoinPlainWords = {
    "Encryption: tick Encrypt if the set was enciphered",
    "Tick if the set was enciphered (Vlip 1.3 cipher): nothing in it says so",
    "Encryption String - up to 32 characters"};

// `encryptWith13` counts only in a split and `sealedSet` only in a join, so a value left over from
// the other mode has no effect.
const EncryptionWords& WordsOfMode() {
  if (job.splitting) return job.encryptWith13 ? kSplit13Words : kSplitSealedWords;
  return job.sealedSet ? kJoinSealedWords : kJoinPlainWords;
}

}  // namespace

// `text` must not be null, because a std::string is built from it for SetTooltip.
void AddTooltip(View& view, int control, const char* text) {
  view.SetTooltip(control, text);
}

void AddInitialTooltips(View& view) {
  for (const Tooltip& tooltip : kInitialTooltips) AddTooltip(view, tooltip.control, tooltip.text);
}

// Moves no focus itself, so a caller whose focused control may be disabled here must move the
// focus first.
void UpdateControls(View& view) {
  const bool ready = job.sourceReady != 0;
  const bool splitting = job.splitting != 0;
  for (const ModeTooltip& tooltip : kModeTooltips) {
    AddTooltip(view, tooltip.control, splitting ? tooltip.split : tooltip.join);
  }
  const EncryptionWords& words = WordsOfMode();
  // A field write can notify the window's logic before it returns, so a handler that answered this
  // control by calling UpdateControls would recurse.
  view.SetFieldText(IDC_ENCRYPTION_GROUP, words.group);
  AddTooltip(view, IDC_ENCRYPT, words.box);
  AddTooltip(view, IDC_ENCRYPTION_FIELD, words.field);

  // Encryption and description belong to sets with headers, which only a split writes; a join
  // deciphers when the user ticks Encrypt, which a sealed set ticks itself (it cannot be
  // unticked). With no selection in the method list the four keep their states in a split.
  const int method = view.Selection(IDC_METHOD_LIST);
  // The method list plays no part in a join. For a ready sealed set with `encrypt` at 1, the box
  // is locked while the string field stays open for typing.
  if (!splitting) {
    view.Enable(IDC_ENCRYPT, ready && !job.sealedSet);
    view.Enable(IDC_ENCRYPTION_FIELD, ready && job.encrypt);
    view.Enable(IDC_USE_DESCRIPTION, false);
    view.Enable(IDC_DESCRIPTION_FIELD, false);
  } else if (method == kMethodBatchFile) {
    // Only the controls are turned off; `encrypt` and `useDescription` keep their values, so
    // choosing the other method brings the fields back as they were.
    view.Enable(IDC_ENCRYPTION_FIELD, false);
    view.Enable(IDC_ENCRYPT, false);
    view.Enable(IDC_USE_DESCRIPTION, false);
    view.Enable(IDC_DESCRIPTION_FIELD, false);
  } else if (method == kMethodVlip) {
    // The boxes follow the source, while each text field follows the flag of its own box.
    view.Enable(IDC_ENCRYPT, ready);
    view.Enable(IDC_ENCRYPTION_FIELD, job.encrypt != 0);
    view.Enable(IDC_DESCRIPTION_FIELD, job.useDescription != 0);
    view.Enable(IDC_USE_DESCRIPTION, ready);
  }

  // Segment size, count, method and destination are choices for a split only.
  const bool layout = ready && splitting;
  for (int control :
       {IDC_SIZE_FIELD, IDC_PRESET_LIST, IDC_METHOD_LIST, IDC_DESTINATION_LIST, IDC_COUNT_FIELD}) {
    view.Enable(control, layout);
  }
  // These serve both modes, so a ready source is enough.
  for (int control : {IDC_START, IDC_FOLDER_CHOOSE, IDC_OUTPUT_FIELD}) view.Enable(control, ready);
}
