// The fault plan and the hooks that the backends call. Backend-neutral: nothing here touches
// the system.
#include "platform/Faults.h"

#include "platform/FaultHooks.h"

namespace platform {

namespace {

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
  if (plan.writeBudget >= size) {
    plan.writeBudget -= size;
    return false;
  }
  *allowed = static_cast<uint32_t>(plan.writeBudget);
  plan.writeBudget = 0;
  return true;
}

uint32_t FaultRead(uint32_t size) {
  if (plan.readBudget < 0) return size;
  uint32_t allowed = plan.readBudget >= size ? size : static_cast<uint32_t>(plan.readBudget);
  plan.readBudget -= allowed;
  return allowed;
}

bool FaultCopy() {
  return TakeOne(plan.failCopies);
}

bool FaultOpen(const std::string& path) {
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

}  // namespace platform
