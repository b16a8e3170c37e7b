#include "ui/MessageWindow.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "resources/resource.h"
#include "ui/Actions.h"
#include "ui/JobState.h"

namespace {

constexpr int kLineFields[] = {IDC_MSG_LINE1, IDC_MSG_LINE2, IDC_MSG_LINE3, IDC_MSG_LINE4};
constexpr const char* kContactLines[] = {
    "The Vlip developers", "Bug reports and ideas:", "see ReadMe.htm", "Thank you for using Vlip!"};
constexpr uint32_t kFinishedPercent = 100;
constexpr uint32_t kAbandonedExitCode = 0;

std::string LineText(const std::atomic<const char*>& line) {
  const char* text = line.load();
  return text ? text : "";
}

void EndProcess() {
  if (uiActions.endProcess) uiActions.endProcess(kAbandonedExitCode);
}

// The kind of a window opened from the request alone. Kind 4 is the progress thread's word, and
// that thread names its window's kind itself; here it can only be left over from it.
MessageKind KindOfRequest(uint32_t kind) {
  switch (kind) {
    case kMessageAbout:
    case kMessageDescription:
      return static_cast<MessageKind>(kind);
    default:
      return kMessageNotice;
  }
}

}  // namespace

void ShowNotice(View& view, const char* text) {
  messageRequest.messageKind = kMessageNotice;
  messageRequest.messageLine2 = text;
  view.ShowMessage();
}

namespace {

constexpr char kEllipsis[] = "...";

bool IsPath(const std::string& text) {
  return text.find_first_of("\\/") != std::string::npos;
}

// `text` cut to one line: a path keeps its end (the file and its folders nearest to it), from
// a separator where one is near; other text keeps its start.
std::string FitLine(const std::string& text) {
  if (text.size() <= kNoticeLineCharacters) return text;
  const size_t keep = kNoticeLineCharacters - (sizeof kEllipsis - 1);
  if (!IsPath(text)) return text.substr(0, keep) + kEllipsis;
  std::string end = text.substr(text.size() - keep);
  const size_t separator = end.find_first_of("\\/");
  if (separator != std::string::npos && separator < keep / 2) end.erase(0, separator);
  return kEllipsis + end;
}

// `text` over two lines, broken at the last blank that leaves the first one short enough.
std::pair<std::string, std::string> WrapInTwo(const std::string& text) {
  size_t blank = text.rfind(' ', kNoticeLineCharacters);
  if (blank == std::string::npos || blank == 0) return {FitLine(text), std::string()};
  return {text.substr(0, blank), FitLine(text.substr(blank + 1))};
}

}  // namespace

std::string NameOfPath(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

NoticeLines FailureNotice(const JobFailure& failure, const std::string& heading,
                          const std::string& headingFile) {
  NoticeLines lines = {FitLine(heading), FitLine(failure.what), "", ""};
  const std::vector<std::string>& files = failure.files;
  // A failure that is its words alone takes lines 2 and 3 for words too long for one.
  const bool wordsAlone = !failure.detailsInNotice || (files.empty() && failure.reason.empty());
  if (wordsAlone && failure.what.size() > kNoticeLineCharacters)
    std::tie(lines[1], lines[2]) = WrapInTwo(failure.what);
  if (!failure.detailsInNotice) return lines;
  if (files.size() > 1) {
    // A set's names, as many damaged segments are: the first few, the rest counted.
    const size_t named = std::min(files.size(), kNoticeNamedFiles);
    for (size_t i = 0; i < named; ++i) lines[2] += (i ? " " : "") + files[i];
    lines[2] = FitLine(lines[2]);
    if (files.size() > named) lines[3] = "... (first " + std::to_string(named) + " named)";
    lines[1] = FitLine(failure.what + ":");
  } else if (files.size() == 1) {
    lines[2] = FitLine(files[0]);
  }
  if (failure.reason.empty() || !lines[3].empty()) return lines;
  const bool lineThreeSpare = files.empty() || (files.size() == 1 && !headingFile.empty() &&
                                                NameOfPath(files[0]) == headingFile);
  if (failure.reason.size() > kNoticeLineCharacters && lineThreeSpare) {
    std::tie(lines[2], lines[3]) = WrapInTwo(failure.reason);
  } else {
    lines[3] = FitLine(failure.reason);
  }
  return lines;
}

void ShowNoticeLines(View& view, const NoticeLines& lines) {
  std::atomic<const char*>* fields[] = {&messageRequest.messageLine1, &messageRequest.messageLine2,
                                        &messageRequest.messageLine3, &messageRequest.messageLine4};
  messageRequest.messageKind = kMessageNotice;
  for (size_t line = 0; line < lines.size(); ++line)
    *fields[line] = lines[line].empty() ? nullptr : lines[line].c_str();
  view.ShowMessage();
}

NoticeLines RebuiltNotice(const std::vector<std::string>& names) {
  // As a failure's files: kNoticeNamedFiles named, and the count on line 2 when there are more.
  std::string files;
  for (size_t i = 0; i < names.size() && i < kNoticeNamedFiles; ++i)
    files += (i == 0 ? "" : " ") + names[i];
  std::string done = "Rebuilt from the recovery files";
  done += names.size() > kNoticeNamedFiles ? " (" + std::to_string(names.size()) + "):" : ":";
  return {"Finished", done, files, "The set itself is still damaged."};
}

std::string MessageWindowLogic::LineOne() const {
  return run_ ? run_->title.Text() : LineText(messageRequest.messageLine1);
}

void MessageWindowLogic::OnInit(View& view) {
  if (!run_) kind_ = KindOfRequest(messageRequest.messageKind.load());
  askingForMedia_ = false;
  askingToStop_ = false;
  stopping_ = false;
  finished_ = false;
  lineTwoSeen_ = messageRequest.messageLine2.load();
  showingContact_ = false;
  ticking_ = false;
  messageRequest.messageResult = 0;

  switch (kind_) {
    case kMessageAbout:
      view.Show(IDC_MSG_BUTTON2, true);
      view.SetFieldText(IDC_MSG_BUTTON2, "Contact");
      break;
    case kMessageDescription:
      for (int field : kLineFields) view.Show(field, false);
      view.Show(IDC_MSG_DESCRIPTION, true);
      break;
    case kMessageProgress:
      view.SetFieldText(IDC_MSG_BUTTON1, "Cancel");
      StartTicking(view);
      view.Show(IDC_MSG_PROGRESS, true);
      break;
    case kMessageNotice:
      break;
  }

  const std::string line1 = LineOne();
  view.SetFieldText(IDC_MSG_LINE1, line1);
  view.SetFieldText(IDC_MSG_LINE2, LineText(messageRequest.messageLine2));
  view.SetFieldText(IDC_MSG_LINE3, LineText(messageRequest.messageLine3));
  view.SetFieldText(IDC_MSG_LINE4, LineText(messageRequest.messageLine4));
  view.SetFieldText(IDC_MSG_DESCRIPTION, line1);
}

void MessageWindowLogic::OnTimer(View& view) {
  if (!run_ || askingForMedia_) return;
  const uint32_t percent = run_->progressPercent.load();
  if (percent == kFinishedPercent) {
    // A job that finished while the user was asked, or before it saw the stop, has kept its
    // files: there is nothing left to stop.
    if (askingToStop_) LeaveStopQuestion(view);
    if (stopping_) {
      stopping_ = false;
      view.Enable(IDC_MSG_BUTTON1, true);
      view.MoveFocus(IDC_MSG_BUTTON1);
    }
    // Line 2 of the job's request is done with, but not a notice's that the job raised once it
    // had finished (the segments that a join rebuilt), which its own window is about to read.
    if (!finished_) messageRequest.messageLine2.compare_exchange_strong(lineTwoSeen_, nullptr);
    finished_ = true;
    view.SetFieldText(IDC_MSG_BUTTON1, "Finished");
  } else {
    lineTwoSeen_ = messageRequest.messageLine2.load();
  }
  view.SetFieldText(IDC_MSG_LINE1, LineOne());
  view.SetBarPosition(IDC_MSG_PROGRESS, static_cast<int>(percent));
  // While the user is asked, or the job stops, line 2 keeps the question or "Stopping...", and a
  // media wait waits for the answer.
  if (askingToStop_ || stopping_) return;
  view.SetFieldText(IDC_MSG_LINE2,
                    finished_ ? run_->finishedNote.Text() : LineText(messageRequest.messageLine2));
  if (run_->mediaWait.load() != 0) {
    // The window stays as it is until the user answers.
    StopTicking(view);
    AskForMedia(view);
  }
}

void MessageWindowLogic::OnCommand(View& view, int control) {
  const bool first = control == IDC_MSG_BUTTON1;
  if (!first && control != IDC_MSG_BUTTON2) return;

  if (stopping_) return;
  if (askingToStop_) {
    if (first) {
      Stop(view);
    } else {
      LeaveStopQuestion(view);
    }
    return;
  }
  if (askingForMedia_) {
    if (!first) {
      AskToStop(view);
      return;
    }
    run_->mediaWait = 0;
    askingForMedia_ = false;
    view.Show(IDC_MSG_BUTTON2, false);
    view.SetFieldText(IDC_MSG_BUTTON1, "Cancel");
    StartTicking(view);
    return;
  }
  switch (kind_) {
    case kMessageProgress:
      // "Finished" ends the process at once; "Cancel" during the job asks first, since the job
      // then removes what it wrote (Escape does nothing).
      if (first && finished_) {
        EndProcess();
      } else if (first) {
        AskToStop(view);
      }
      break;
    case kMessageNotice:
      Close(view, first ? 1 : 2);
      break;
    case kMessageAbout:
      if (first) {
        Close(view, 1);
      } else if (showingContact_) {
        ShowAboutView(view);
      } else {
        ShowContactView(view);
      }
      break;
    case kMessageDescription:
      if (first) Close(view, 1);  // Escape does not close a description
      break;
  }
}

void MessageWindowLogic::Close(View& view, uint32_t result) {
  ResetMessageRequest();
  messageRequest.messageResult = result;
  StopTicking(view);
  view.EndWindow(static_cast<int>(result));
}

void MessageWindowLogic::AskForMedia(View& view) {
  askingForMedia_ = true;
  view.Show(IDC_MSG_BUTTON2, true);
  view.SetFieldText(IDC_MSG_BUTTON2, "Cancel");
  view.SetFieldText(IDC_MSG_LINE2, "Media Ready?");
  view.SetFieldText(IDC_MSG_BUTTON1, "OK");
}

// The job goes on while the user is asked (its bar and title keep moving, a media wait stays
// unanswered). The focus goes to No, so that a stray Enter (one pressed twice on Go) keeps the
// job; Escape is No as well.
void MessageWindowLogic::AskToStop(View& view) {
  askingToStop_ = true;
  // The job state stays as Start left it while the job runs.
  const bool onMedia = job.splitting && job.removableMedia;
  view.SetFieldText(IDC_MSG_LINE2, onMedia ? kStopQuestionOnMedia : kStopQuestion);
  view.SetFieldText(IDC_MSG_BUTTON1, "Yes");
  view.SetFieldText(IDC_MSG_BUTTON2, "No");
  view.Show(IDC_MSG_BUTTON2, true);
  view.MoveFocus(IDC_MSG_BUTTON2);
}

// No: back to what the window showed before it asked.
void MessageWindowLogic::LeaveStopQuestion(View& view) {
  askingToStop_ = false;
  view.MoveFocus(IDC_MSG_BUTTON1);  // before button 2 may hide, so that the window keeps a focus
  if (askingForMedia_) {
    AskForMedia(view);
    return;
  }
  view.Show(IDC_MSG_BUTTON2, false);
  view.SetFieldText(IDC_MSG_BUTTON1, "Cancel");
  view.SetFieldText(IDC_MSG_LINE2, LineText(messageRequest.messageLine2));
}

// Yes: the job hears it at its next block or media poll, stops as cancelled and takes back its
// files; its notice then says so, and the process ends when that notice closes.
void MessageWindowLogic::Stop(View& view) {
  askingToStop_ = false;
  askingForMedia_ = false;
  stopping_ = true;
  run_->stopRequested = 1;
  view.SetFieldText(IDC_MSG_LINE2, kStopping);
  view.SetFieldText(IDC_MSG_BUTTON1, "Cancel");
  view.Show(IDC_MSG_BUTTON2, false);
  view.Enable(IDC_MSG_BUTTON1, false);
  if (!ticking_) StartTicking(view);  // from "Media Ready?": the title follows the job again
}

void MessageWindowLogic::ShowAboutView(View& view) {
  showingContact_ = false;
  view.SetFieldText(IDC_MSG_LINE1, kAboutTitle);
  view.SetFieldText(IDC_MSG_LINE2, kCopyrightLine);
  view.SetFieldText(IDC_MSG_LINE3, " ");
  view.SetFieldText(IDC_MSG_LINE4, kAboutLine4);
  view.SetFieldText(IDC_MSG_BUTTON2, "Contact");
}

void MessageWindowLogic::ShowContactView(View& view) {
  showingContact_ = true;
  for (int line = 0; line < 4; ++line) view.SetFieldText(kLineFields[line], kContactLines[line]);
  view.SetFieldText(IDC_MSG_BUTTON2, "About");
}

void MessageWindowLogic::StartTicking(View& view) {
  view.StartTimer(kProgressTickMilliseconds);
  ticking_ = true;
}

void MessageWindowLogic::StopTicking(View& view) {
  if (!ticking_) return;
  view.StopTimer();
  ticking_ = false;
}
