// The message and progress window (template 1005): notices (kind 0), the About window with its
// Contact view (kind 2), a set's description (kind 3) and the progress window of a running job
// (kind 4), which polls the job every 200 ms and asks "Media Ready?" when the job waits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/JobFailure.h"
#include "engine/JobRun.h"
#include "ui/MessageRequest.h"
#include "ui/View.h"

// The About view's texts, also the Info button's request.
constexpr char kAboutTitle[] = "Vlip 1.3";
constexpr char kCopyrightLine[] = "Copyright (C) 2026 The Vlip developers";
constexpr char kAboutLine4[] = "File Splitting Utility.";

constexpr unsigned kProgressTickMilliseconds = 200;

// What the progress window asks before it stops a running job, and shows while the job stops.
// A split onto removable media removes only the segment in work: the earlier ones are on media
// that may be out of the drive, and stay.
constexpr char kStopQuestion[] = "Stop and remove what was written?";
constexpr char kStopQuestionOnMedia[] = "Stop and remove the segment in work?";
constexpr char kStopping[] = "Stopping...";

// Opens a notice (kind 0) over `view` with `text` on line 2 and returns when it is closed.
void ShowNotice(View& view, const char* text);
// About what one line of the message window holds: its fields are 156 dialog units wide, some
// 39 average characters of the 8-point font. Longer texts are shortened or wrapped to it.
constexpr size_t kNoticeLineCharacters = 38;
// How many of a failure's files a notice names; more are counted, not listed.
constexpr size_t kNoticeNamedFiles = 3;

// The name that ends `path` (after its last "\\" or "/"; the whole of a bare name).
std::string NameOfPath(const std::string& path);

// The four lines of a notice.
using NoticeLines = std::array<std::string, 4>;

// The notice of a job's `failure`. Line 1 says that the job failed (`heading`, "Not restored:
// report.doc"; empty for none), line 2 what failed, line 3 the files concerned (a path cut at
// its start; at most kNoticeNamedFiles names, the rest counted on line 4) and line 4 the
// system's reason, unless the failure's notice shows line 2 alone. Words too long for line 2 of
// a failure with neither files nor a reason go on over line 3. A reason too long for one
// line takes lines 3 and 4 when the only file is `headingFile`, which line 1 names already.
NoticeLines FailureNotice(const JobFailure& failure, const std::string& heading,
                          const std::string& headingFile = std::string());
// Opens a notice (kind 0) of `lines` over `view` and returns when it is closed. The window reads
// the lines where they are, and a progress window may still read line 2 as the notice closes:
// `lines` must stay until the process ends.
void ShowNoticeLines(View& view, const NoticeLines& lines);
// The notice of a finished join that rebuilt the segments `names` from the set's recovery files:
// line 1 "Finished", line 2 what it did (with the count when there are more than
// kNoticeNamedFiles), line 3 the first kNoticeNamedFiles segments and line 4 that the set itself
// is still damaged.
NoticeLines RebuiltNotice(const std::vector<std::string>& names);

class MessageWindowLogic : public WindowLogic {
 public:
  // A window for the request in `messageRequest`, whose kind is taken when it opens. Only the
  // progress thread shows progress, and it says so with the constructor below; a request that
  // reads kind 4 here (the progress thread's word, set while the job raised a notice) opens as
  // a notice, so that a job's notice never becomes a second progress window.
  MessageWindowLogic() = default;
  // The progress window of the job whose run is `run`: its bar, its title (line 1) and its
  // media waits come from there, whatever `messageKind` holds when it opens.
  explicit MessageWindowLogic(JobRun& run) : run_(&run), kind_(kMessageProgress) {}

  void OnInit(View& view) override;
  void OnCommand(View& view, int control) override;
  void OnTimer(View& view) override;

  MessageKind kind() const { return kind_; }
  bool askingForMedia() const { return askingForMedia_; }
  bool askingToStop() const { return askingToStop_; }
  bool showingContact() const { return showingContact_; }

 private:
  void Close(View& view, uint32_t result);
  void AskForMedia(View& view);
  void AskToStop(View& view);
  void LeaveStopQuestion(View& view);
  void Stop(View& view);
  void ShowAboutView(View& view);
  void ShowContactView(View& view);
  void StartTicking(View& view);
  void StopTicking(View& view);

  // Line 1 as it stands: the job's title in the progress window, the request's line otherwise.
  std::string LineOne() const;

  JobRun* run_ = nullptr;  // the progress window's job; nullptr for every other window
  MessageKind kind_ = kMessageNotice;
  bool askingForMedia_ = false;
  bool askingToStop_ = false;  // "Stop and remove what was written?" is shown
  bool stopping_ = false;      // the user said Yes; the job is stopping
  bool finished_ = false;      // a tick has found the job finished
  // Line 2 of the request as the last tick before the finish saw it: what the finish clears.
  const char* lineTwoSeen_ = nullptr;
  bool showingContact_ = false;
  bool ticking_ = false;
};
