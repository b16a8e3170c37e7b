#include "cli/LayoutEntry.h"

#include <string>

#include "engine/JobState.h"
#include "engine/Sizing.h"
#include "resources/resource.h"
#include "ui/MemoryView.h"

namespace {

// The two fields' handlers, as the main window has them.
class SizingFields : public WindowLogic {
 public:
  void OnCommand(View& view, int control) override {
    if (!job.sourceReady) return;
    if (control == IDC_SIZE_FIELD) ApplySizeEntry(view);
    if (control == IDC_COUNT_FIELD) ApplyCountEntry(view);
  }
};

}  // namespace

void DeriveLayout(const CliOptions& options) {
  SizingFields logic;
  MemoryView window(&logic);
  // What the main window shows when it opens; declaring the fields notifies nobody.
  window.Add(IDC_SIZE_FIELD, "900").Add(IDC_COUNT_FIELD, "2");
  job.segmentSize = 921600;
  job.segmentCount = 2;
  job.sourceReady = 1;
  switch (options.layout) {
    case LayoutChoice::Preset:
      ApplyPreset(window, options.presetIndex);
      break;
    case LayoutChoice::Size:
      window.Type(IDC_SIZE_FIELD, std::to_string(options.sizeKb));
      break;
    case LayoutChoice::Count:
      window.Type(IDC_COUNT_FIELD, std::to_string(options.count));
      break;
  }
}
