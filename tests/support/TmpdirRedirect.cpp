/*
 * The first Redirect saves TMPDIR and whether it was set at all; later ones change only the
 * variable, so Restore returns to the state before the first.
 */
#include "tests/support/TmpdirRedirect.h"

#include <stdlib.h>

void TmpdirRedirect::Redirect(const std::string& posixFolder) {
  if (!active_) {
    const char* tmpdir = getenv("TMPDIR");
    hadTmpdir_ = tmpdir != nullptr;
    savedTmpdir_ = tmpdir ? tmpdir : "";
    active_ = true;
  }
  setenv("TMPDIR", posixFolder.c_str(), 1);
}

void TmpdirRedirect::Restore() {
  if (!active_) return;
  if (hadTmpdir_) {
    setenv("TMPDIR", savedTmpdir_.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  active_ = false;
}
