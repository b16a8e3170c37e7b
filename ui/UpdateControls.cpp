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

constexpr int kMethodVlip = 0;
constexpr int kMethodBatchFile = 1;

}  // namespace

void AddTooltip(View& view, int control, const char* text) {
  view.SetTooltip(control, text);
}

void AddInitialTooltips(View& view) {
  for (const Tooltip& tooltip : kInitialTooltips) AddTooltip(view, tooltip.control, tooltip.text);
}

void UpdateControls(View& view) {
  const bool ready = job.sourceReady != 0;
  const bool splitting = job.splitting != 0;
  for (const ModeTooltip& tooltip : kModeTooltips) {
    AddTooltip(view, tooltip.control, splitting ? tooltip.split : tooltip.join);
  }

  // Encryption and description belong to sets with headers, which only a split writes. With no
  // selection in the method list the four keep their states.
  const int method = view.Selection(IDC_METHOD_LIST);
  if (method == kMethodBatchFile || !splitting) {
    view.Enable(IDC_ENCRYPTION_FIELD, false);
    view.Enable(IDC_ENCRYPT, false);
    view.Enable(IDC_USE_DESCRIPTION, false);
    view.Enable(IDC_DESCRIPTION_FIELD, false);
  } else if (method == kMethodVlip) {
    view.Enable(IDC_ENCRYPT, ready);
    view.Enable(IDC_ENCRYPTION_FIELD, job.encrypt != 0);
    view.Enable(IDC_DESCRIPTION_FIELD, job.useDescription != 0);
    view.Enable(IDC_USE_DESCRIPTION, ready);
  }

  const bool layout = ready && splitting;
  for (int control :
       {IDC_SIZE_FIELD, IDC_PRESET_LIST, IDC_METHOD_LIST, IDC_DESTINATION_LIST, IDC_COUNT_FIELD}) {
    view.Enable(control, layout);
  }
  for (int control : {IDC_START, IDC_FOLDER_CHOOSE, IDC_OUTPUT_FIELD}) view.Enable(control, ready);

  // A join deciphers with the string the user gives.
  if (job.encrypt && !splitting) view.Enable(IDC_ENCRYPTION_FIELD, ready);
}
