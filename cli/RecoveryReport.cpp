/*
 * Prints what a set's recovery files hold and, for a damaged set, whether they suffice to mend it.
 * The paths found beside the set go to SetRecovery::Read, whose result supplies the counts and the
 * share, and then to Check, which compares the set's files with that data. Each failure ends up as
 * a printed line, not as a status, so the caller's own result is unaffected.
 */
#include "cli/RecoveryReport.h"

#include <cstdio>
#include <string>

#include "cli/ConsoleText.h"
#include "cli/SegmentSearch.h"
#include "engine/SegmentFormat.h"
#include "engine/SetRecovery.h"

void PrintRecoveryReport(const std::string& base, uint32_t segmentCount,
                         const std::vector<SetFile>& files, bool damaged,
                         const std::vector<bool>& intact) {
  // Where the join looks for them.
  const std::vector<std::string> paths =
      FindSetRecoveryFiles(base, FindSegment(SegmentPath(base, segmentCount)));
  if (paths.empty()) {
    std::printf("Recovery files: none beside the set\n");
    return;
  }
  SetRecovery recovery;
  JobFailure failure;
  if (!recovery.Read(paths, files, &failure)) {
    std::printf("Recovery files: %s, which cannot be used: %s\n",
                GroupedNumber(paths.size()).c_str(), Printable(FailureLine(failure)).c_str());
    // The recovery data is taken from `recovery` only after Read has succeeded.
    return;
  }
  const par2::RecoverySet& data = recovery.set();
  std::printf("Recovery files: %s, %s recovery slices for the set's %s slices (%u%%)\n",
              GroupedNumber(paths.size()).c_str(), GroupedNumber(data.recovery.size()).c_str(),
              GroupedNumber(data.totalSlices).c_str(),
              static_cast<unsigned>(recovery.SharePercent()));
  // Without known damage the report ends here, and the set's files are not checked against the
  // recovery data.
  if (!damaged) return;
  par2::SetCheck check;
  // Check asks for files through FindSegment, so one that lies in a --segments-from folder is not
  // counted as missing.
  const SetRecovery::Locate locate = [](const SetFile& file) { return FindSegment(file.path); };
  if (!recovery.Check(locate, intact, &check, &failure)) {
    std::printf("They cannot check the set: %s\n", Printable(FailureLine(failure)).c_str());
  } else if (check.Intact()) {
    std::printf("They find every file they cover intact.\n");
  } else if (check.Repairable()) {
    std::printf(
        "They can repair it: %s slices missing, %s recovery slices available; vlip repair "
        "mends the set, and a join mends what it restores.\n",
        GroupedNumber(check.missingSlices).c_str(), GroupedNumber(check.recoverySlices).c_str());
  } else {
    std::printf("They fall short: %s.\n",
                Printable(ShortfallFailure(recovery, check).what).c_str());
  }
}
