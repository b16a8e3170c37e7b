#include "ui/Inspection.h"

#include <cstring>
#include <string>

#include "engine/FirstSegment.h"
#include "engine/SegmentFormat.h"
#include "engine/Sizing.h"
#include "engine/Text.h"
#include "platform/Files.h"
#include "resources/resource.h"
#include "ui/JobState.h"
#include "ui/MessageWindow.h"
#include "ui/OutputDestination.h"
#include "ui/SizingFields.h"
#include "ui/UpdateControls.h"

namespace {

constexpr char kCannotFindFirstFile[] = "Cannot find first file!";
constexpr char kCannotOpenFirstFile[] = "Cannot open first file! ";

// A path shorter than a segment number and extension has no base, so it is taken as a source
// even when it ends in ".vlp".
bool IsSegmentPath(const char* path) {
  if (TextLength(path) < kNumberAndExtension) return false;
  char extension[5];
  RightText(path, extension, 4);
  LowerText(extension);
  return std::strcmp(extension, kSegmentExtension) == 0;
}

// The Encrypt tick that a sealed set made is the set's, not the user's: a file inspected after it
// that does not say it is enciphered does not keep it.
void ForgetSealedSet(View& view) {
  if (!job.sealedSet) return;
  job.sealedSet = 0;
  job.encrypt = 0;
  view.SetChecked(IDC_ENCRYPT, false);
}

void InspectSourceToSplit(View& view) {
  // A folder is not a source; some systems would open it like a file.
  if (platform::IsDirectory(job.sourcePath)) return;
  platform::File file = platform::File::Open(job.sourcePath, platform::OpenOptions{});
  if (!file.IsOpen()) return;
  uint64_t size = 0;
  if (!file.Size(&size) || size == 0) return;
  if (const char* problem = SourceSizeProblem(size)) {
    ShowNotice(view, problem);
    return;
  }
  job.sourceSize = size;
  ForgetSealedSet(view);

  view.SetFieldText(IDC_SIZE_DISPLAY, std::to_string(job.sourceSize));
  // In the main window this runs the path field's handler, which clears `sourceReady`.
  view.SetFieldText(IDC_PATH_FIELD, job.sourcePath);
  job.splitting = 1;
  job.sourceReady = 1;
  view.SetFieldText(IDC_DESCRIPTION_FIELD, "");
  view.SetChecked(IDC_USE_DESCRIPTION, false);
  view.SetFieldText(IDC_START, "Go Vlip!");
  job.useDescription = 0;
  UpdateControls(view);

  // The output field's handler applies the named-folder rule, now that a source is ready.
  char desktop[kDesktopFolderCapacity];
  ReadDesktopFolder(desktop);
  view.SetFieldText(IDC_OUTPUT_FIELD, desktop);

  // Writing the size field runs the size handler, which derives the layout from it.
  int preset = view.Selection(IDC_PRESET_LIST);
  if (preset < 0 || preset >= kPresetCount) preset = 0;
  const uint32_t kilobytes = PresetSize(view, static_cast<uint32_t>(preset));
  WriteFieldNumber(view, IDC_SIZE_FIELD, kilobytes);
  job.layoutPreset = preset;

  ComposeNamedFolder(view);
}

void InspectSegment(View& view) {
  const size_t length = TextLength(job.sourcePath);
  const std::string base(job.sourcePath, length - kNumberAndExtension);
  // A base that does not fit `segmentBase` names no first segment that the join could open.
  if (base.size() >= sizeof job.segmentBase) {
    ShowNotice(view, kCannotFindFirstFile);
    return;
  }
  // The header is decoded over the current fields, so that a cut header keeps the rest of them,
  // and taken into `job` only once it is accepted: a refused one leaves the previous inspection.
  const FirstSegment first = ReadFirstSegment(SegmentPath(base, 1), HeaderOfJob());
  if (first.status == FirstSegmentStatus::CannotOpen) {
    // A first segment that is there but cannot be opened (in use by another job, no access,
    // not a regular file) is not "not found": the notice gives the system's reason.
    if (first.error.kind == platform::ErrorKind::NotFound) {
      ShowNotice(view, kCannotFindFirstFile);
    } else {
      const std::string text = kCannotOpenFirstFile + first.error.message;
      ShowNotice(view, text.c_str());
    }
    return;
  }
  if (first.status == FirstSegmentStatus::LaterKind) {
    ShowNotice(view, kLaterKindOfSet);
    return;
  }
  if (first.status != FirstSegmentStatus::Read) return;
  const bool sealed = first.kind == SetKind::Sealed;
  const char* problem = HeaderProblem(first.header);
  if (!problem && sealed) problem = first.sealedProblem;
  if (problem) {
    ShowNotice(view, problem);
    return;
  }
  TakeHeader(first.header);
  // A sealed set says that it is enciphered: Encrypt is ticked for it, and its string field
  // opens. A set of the plain kind keeps the user's choice, since nothing in it tells.
  if (sealed) {
    job.sealedSet = 1;
    job.encrypt = 1;
  } else {
    ForgetSealedSet(view);
  }
  // Taken only for a set that is accepted: a ready join of another set keeps its own base.
  CopyText(job.segmentBase, base.c_str());

  view.SetFieldText(IDC_PATH_FIELD, job.sourcePath);
  job.splitting = 0;
  job.sourceReady = 1;
  view.SetFieldText(IDC_DESCRIPTION_FIELD, job.useDescription ? job.description : "");
  view.SetChecked(IDC_USE_DESCRIPTION, job.useDescription != 0);
  view.SetChecked(IDC_ENCRYPT, job.encrypt != 0);
  view.SetFieldText(IDC_START, "Go UnVlip!");
  // The header keeps only the low 16 bits of the size, so no size is shown.
  view.SetFieldText(IDC_SIZE_DISPLAY, "XXX");
  UpdateControls(view);
}

}  // namespace

void InspectSource(View& view) {
  if (IsSegmentPath(job.sourcePath)) {
    InspectSegment(view);
  } else {
    InspectSourceToSplit(view);
  }
}
