#include "engine/RecoveryExecutor.h"

par2::Executor RecoveryExecutor() {
  return par2::Executor();
}
