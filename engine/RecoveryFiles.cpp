/*
 * Derives the name start that a set's recovery files share and matches file names against it.
 */
#include "engine/RecoveryFiles.h"

#include "engine/ChecksumFile.h"
#include "engine/SegmentFormat.h"
#include "par2/RecoveryWriter.h"

size_t recoveryMemoryBudget = par2::kDefaultMemoryBudget;

std::string RecoveryNamePrefix(const std::string& prefix) {
  const std::string name = NameBesideSet(prefix, kRecoveryExtension);
  // The sizeof counts the terminating null, hence the 1: "repo.par2" loses 5 characters and leaves
  // "repo".
  return name.substr(0, name.size() - (sizeof kRecoveryExtension - 1));
}

bool IsRecoveryFileName(const std::string& name, const std::string& prefix) {
  const std::string key = ChecksumNameKey(name);
  const std::string start = ChecksumNameKey(RecoveryNamePrefix(prefix));
  const std::string end = kRecoveryExtension;
  // The length test comes first, or the subtraction could wrap for a short name.
  return key.size() >= start.size() + end.size() && key.compare(0, start.size(), start) == 0 &&
         key.compare(key.size() - end.size(), end.size(), end) == 0;
}
