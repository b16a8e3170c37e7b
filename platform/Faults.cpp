// The fault plan and the hooks that the backends call. Backend-neutral: nothing here touches
// the system.
#include "platform/Faults.h"

#include "platform/FaultHooks.h"

namespace platform {

namespace {

// The hooks count its budgets down in place, so after a job it holds what is left.
FaultPlan plan;

// Uses up one of `count` (a count of -1 never runs out). True when the fault applies.
bool TakeOne(int& count) {
  if (count == 0) return false;
  if (count > 0) --count;
  return true;
}

bool Matches(const std::string& match, const std::string& path) {
  return !match.empty() && path.find(match) != std::string::npos;
}

}  // namespace

FaultPlan& Faults() {
  return plan;
}

void ResetFaults() {
  plan = FaultPlan();
}

bool FaultWrite(uint32_t size, uint32_t* allowed) {
  *allowed = size;
  if (plan.writeBudget < 0) return false;
  // With a budget of 10, a write of 8 passes and leaves 2; the next write of 8 stores 2 and fails,
  // and later non-empty writes store nothing.
  if (plan.writeBudget >= size) {
    plan.writeBudget -= size;
    return false;
  }
  *allowed = static_cast<uint32_t>(plan.writeBudget);
  plan.writeBudget = 0;
  return true;
}

bool FaultRead(uint32_t size, uint32_t* allowed) {
  if (plan.failReadAfter == 0) {
    if (TakeOne(plan.failReads)) return true;
    // The failures are used up: -1 switches the fault off, and this read goes on as usual.
    plan.failReadAfter = -1;
  }
  *allowed = size;
  // Cut short at the failure point, so that the next read is the one to fail: with 100 left, reads
  // of 64 deliver 64, then 36, then fail.
  if (plan.failReadAfter > 0 && plan.failReadAfter < *allowed) {
    *allowed = static_cast<uint32_t>(plan.failReadAfter);
  }
  if (plan.readBudget >= 0 && plan.readBudget < *allowed) {
    *allowed = static_cast<uint32_t>(plan.readBudget);
  }
  if (plan.failReadAfter > 0) plan.failReadAfter -= *allowed;
  if (plan.readBudget >= 0) plan.readBudget -= *allowed;
  return false;
}

bool FaultHash(size_t size) {
  if (plan.failHashAfter < 0) return false;
  if (static_cast<uint64_t>(plan.failHashAfter) >= size) {
    plan.failHashAfter -= static_cast<int64_t>(size);
    return false;
  }
  // An update cannot be cut short like a read, so one that would cross the limit fails whole. The
  // zero makes the following non-empty updates fail too, until `failHashes` runs out.
  plan.failHashAfter = 0;
  if (TakeOne(plan.failHashes)) return true;
  plan.failHashAfter = -1;
  return false;
}

bool FaultOpen(const std::string& path) {
  // The path is tested first, so that opening other files uses up none of the failures.
  return Matches(plan.failOpenMatch, path) && TakeOne(plan.failOpens);
}

bool FaultCreate(const std::string& path) {
  return Matches(plan.failCreateMatch, path);
}

bool FaultCreateFolder() {
  return plan.failCreateFolder;
}

bool FaultReplace() {
  return plan.failReplace;
}

bool FaultRenameFlags() {
  return plan.refuseRenameFlags;
}

bool FaultHardLinks() {
  return plan.refuseHardLinks;
}

bool FaultRandom() {
  return plan.failRandom;
}

uint64_t FaultFileSize(uint64_t size) {
  return size + plan.addedFileSize;
}

bool FaultStartThread() {
  // Here the count is of starts that succeed, hence the negation: 2 lets two threads start and
  // refuses the third.
  return !TakeOne(plan.threadStarts);
}

}  // namespace platform
