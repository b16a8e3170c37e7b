// The message and progress window (template 1005): notices (kind 0), the About window with its
// Contact view (kind 2), a set's description (kind 3) and the progress window of a running job
// (kind 4), which polls the job every 200 ms and asks "Media Ready?" when the job waits.
#pragma once

#include <cstdint>

#include "engine/MessageRequest.h"
#include "ui/View.h"

// The About view's texts, also the Info button's request.
constexpr char kAboutTitle[] = "Vlip 1.3";
constexpr char kCopyrightLine[] = "Copyright (C) 2026 The Vlip developers";
constexpr char kAboutLine4[] = "File Splitting Utility.";

constexpr unsigned kProgressTickMilliseconds = 200;

// Opens a notice (kind 0) over `view` with `text` on line 2 and returns when it is closed.
void ShowNotice(View& view, const char* text);

class MessageWindowLogic : public WindowLogic {
 public:
  // A window for the request in `messageRequest`, whose kind is taken when it opens. Only the
  // progress thread shows progress, and it says so with the constructor below; a request that
  // reads kind 4 here (the progress thread's word, set while the job raised a notice) opens as
  // a notice, so that a job's notice never becomes a second progress window.
  MessageWindowLogic() = default;
  // A window of the given kind, whatever `messageKind` holds when it opens.
  explicit MessageWindowLogic(MessageKind kind) : fixedKind_(true), kind_(kind) {}

  void OnInit(View& view) override;
  void OnCommand(View& view, int control) override;
  void OnTimer(View& view) override;

  MessageKind kind() const { return kind_; }
  bool askingForMedia() const { return askingForMedia_; }
  bool showingContact() const { return showingContact_; }

 private:
  void Close(View& view, uint32_t result);
  void ShowAboutView(View& view);
  void ShowContactView(View& view);
  void StartTicking(View& view);
  void StopTicking(View& view);

  bool fixedKind_ = false;
  MessageKind kind_ = kMessageNotice;
  bool askingForMedia_ = false;
  bool showingContact_ = false;
  bool ticking_ = false;
};
