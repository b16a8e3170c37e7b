// Points TMPDIR at another folder, so that anything a job leaves in the temporary folder shows
// (and a test can take the temporary folder away), and puts back the value it had (or its
// absence) on Restore or when the redirect goes.
#pragma once

#include <string>

class TmpdirRedirect {
 public:
  TmpdirRedirect() = default;
  explicit TmpdirRedirect(const std::string& posixFolder) { Redirect(posixFolder); }
  ~TmpdirRedirect() { Restore(); }
  TmpdirRedirect(const TmpdirRedirect&) = delete;
  TmpdirRedirect& operator=(const TmpdirRedirect&) = delete;

  // Sets TMPDIR to `posixFolder`; the value to put back is the one from before the first call.
  void Redirect(const std::string& posixFolder);
  // Puts the old TMPDIR back; nothing when no redirect is in place.
  void Restore();

 private:
  bool active_ = false;
  bool hadTmpdir_ = false;
  std::string savedTmpdir_;
};
