#include "ui/MessageWindow.h"

#include <atomic>
#include <string>

#include "resources/resource.h"
#include "ui/Actions.h"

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

void ShowFailure(View& view, const JobFailure& failure, const std::string& title) {
  std::string files;
  for (const std::string& file : failure.files) files += (files.empty() ? "" : ", ") + file;
  const bool details = failure.detailsInNotice;
  messageRequest.messageKind = kMessageNotice;
  messageRequest.messageLine1 = title.empty() ? nullptr : title.c_str();
  messageRequest.messageLine2 = failure.what.c_str();
  messageRequest.messageLine3 = details && !files.empty() ? files.c_str() : nullptr;
  messageRequest.messageLine4 =
      details && !failure.reason.empty() ? failure.reason.c_str() : nullptr;
  view.ShowMessage();
}

std::string MessageWindowLogic::LineOne() const {
  return run_ ? run_->title.Text() : LineText(messageRequest.messageLine1);
}

void MessageWindowLogic::OnInit(View& view) {
  if (!run_) kind_ = KindOfRequest(messageRequest.messageKind.load());
  askingForMedia_ = false;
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
    view.SetFieldText(IDC_MSG_BUTTON1, "Finished");
    messageRequest.messageLine2 = nullptr;
  }
  view.SetFieldText(IDC_MSG_LINE1, LineOne());
  view.SetFieldText(IDC_MSG_LINE2, LineText(messageRequest.messageLine2));
  view.SetBarPosition(IDC_MSG_PROGRESS, static_cast<int>(percent));
  if (run_->mediaWait.load() != 0) {
    // The window stays as it is until the user answers.
    StopTicking(view);
    askingForMedia_ = true;
    view.Show(IDC_MSG_BUTTON2, true);
    view.SetFieldText(IDC_MSG_LINE2, "Media Ready?");
    view.SetFieldText(IDC_MSG_BUTTON1, "OK");
  }
}

void MessageWindowLogic::OnCommand(View& view, int control) {
  const bool first = control == IDC_MSG_BUTTON1;
  if (!first && control != IDC_MSG_BUTTON2) return;

  if (askingForMedia_) {
    if (!first) {
      EndProcess();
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
      // "Cancel" during the job, "Finished" at its end: either way the process ends now.
      if (first) EndProcess();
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
