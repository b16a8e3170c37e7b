#include "ui/OutputDestination.h"

#include <cstring>

#include "engine/SegmentFormat.h"
#include "engine/Text.h"
#include "resources/resource.h"
#include "ui/Actions.h"
#include "ui/JobState.h"

namespace {

constexpr size_t kFieldReadLimit = 249;  // characters of the output field that the rule reads
constexpr size_t kRootLength = 3;        // "C:\": a root already ends in a backslash

std::string NamedFolderOf(const char* sourceName) {
  std::string name(sourceName, strnlen(sourceName, sizeof job.sourceName));
  const size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// What the rule wrote last, and for which name. A short text such as "D" becomes "Dmovie", which
// does not end with "\movie" either: without this the rule's own write, or the next focus change,
// would compose it again into "Dmovie\movie".
struct Composed {
  std::string folder;
  std::string name;
};
Composed lastComposed;

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void ReadDesktopFolder(char* buffer) {
  const std::string folder = uiActions.desktopFolder ? uiActions.desktopFolder() : std::string();
  if (!CopyText(buffer, kDesktopFolderCapacity, folder.c_str())) buffer[0] = '\0';
}

void ComposeNamedFolder(View& view) {
  if (job.destinationMode != kDestinationNamedFolder) return;
  if (job.splitting) CopyText(job.sourceName, FileNameOfPath(job.sourcePath).c_str());
  const std::string name = NamedFolderOf(job.sourceName);

  // Cutting the user's folder text would name another folder; leave it alone instead.
  const std::string folder = view.FieldText(IDC_OUTPUT_FIELD);
  if (folder.size() > kFieldReadLimit) return;
  CopyText(job.outputFolder, folder.c_str());
  if (EndsWith(folder, "\\" + name)) return;
  if (folder == lastComposed.folder && name == lastComposed.name) return;

  std::string composed = folder;
  if (composed.size() > kRootLength) composed += '\\';
  composed += name;
  if (composed.size() >= sizeof job.outputFolder) return;
  // Nothing to add (an empty name on a short folder): writing would only run the rule again.
  if (composed == folder) return;
  CopyText(job.outputFolder, composed.c_str());
  lastComposed = {composed, name};
  // The field's handler runs the rule again; that run finds the name in place, or finds the text
  // it has just composed.
  view.SetFieldText(IDC_OUTPUT_FIELD, job.outputFolder);
}

void DestinationListChanged(View& view) {
  const int selection = view.Selection(IDC_DESTINATION_LIST);
  if (selection < kDestinationFolder || selection > kDestinationNamedFolder) return;
  if (selection == kDestinationFloppy) {
    job.removableMedia = 1;
    job.destinationMode = kDestinationFolder;
  } else {
    job.removableMedia = 0;
    job.destinationMode = static_cast<uint32_t>(selection);
  }
  ComposeNamedFolder(view);
}

void OutputFieldLeft(View& view) {
  if (job.sourceReady == 1) ComposeNamedFolder(view);
}

void ChooseOutputFolder(View& view) {
  std::string folder;
  if (!view.ChooseFolder(&folder) || job.sourceReady != 1) return;
  view.SetFieldText(IDC_OUTPUT_FIELD, folder);
  ComposeNamedFolder(view);
}

void TakeDroppedFolder(View& view, const std::string& folder) {
  if (folder.size() >= sizeof job.outputFolder) return;
  CopyText(job.outputFolder, folder.c_str());
  view.SetFieldText(IDC_OUTPUT_FIELD, job.outputFolder);
  ComposeNamedFolder(view);
}
