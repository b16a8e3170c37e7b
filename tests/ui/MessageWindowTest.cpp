// The message and progress window: the layout of each kind, closing, the About and Contact
// views, the progress tick and the media-ready handshake, and titles read across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "engine/SetCheck.h"
#include "engine/Text.h"
#include "resources/resource.h"
#include "tests/ui/UiFixture.h"
#include "ui/JobState.h"
#include "ui/MessageRequest.h"
#include "ui/MessageWindow.h"

namespace {

class MessageWindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ResetJobState();
    DeclareMessageWindow(view);
  }
  void TearDown() override {
    ResetJobState();
    UiTest::TearDown();
  }
  // Opens a window for the current request, as ShowMessage does.
  void Open(MessageWindowLogic* logic) {
    view.SetLogic(logic);
    view.Init();
  }
  std::vector<std::string> Lines() const {
    return {view.FieldText(IDC_MSG_LINE1), view.FieldText(IDC_MSG_LINE2),
            view.FieldText(IDC_MSG_LINE3), view.FieldText(IDC_MSG_LINE4)};
  }
  std::string Button(int control) const { return view.FieldText(control); }

  MessageWindowLogic logic;
  MemoryView view;
};

TEST_F(MessageWindowTest, NoticeWithLineTwoOnly) {
  messageRequest.messageLine2 = "Cannot find first file!";
  messageRequest.messageResult = 9;
  Open(&logic);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"", "Cannot find first file!", "", ""}));
  EXPECT_EQ(Button(IDC_MSG_BUTTON1), "Continue");
  EXPECT_FALSE(view.IsShown(IDC_MSG_BUTTON2));
  EXPECT_FALSE(view.IsShown(IDC_MSG_PROGRESS));
  EXPECT_EQ(view.timerMilliseconds, 0u);
  EXPECT_EQ(messageRequest.messageResult, 0u);
}

struct CloseCase {
  const char* name;
  MessageKind kind;
  int command;
  bool closes;
  uint32_t result;
};
std::ostream& operator<<(std::ostream& out, const CloseCase& c) {
  return out << c.name;
}

class MessageCloseTest : public MessageWindowTest,
                         public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MessageCloseTest, CommandClosesOrNot) {
  const CloseCase& c = GetParam();
  messageRequest.messageKind = c.kind;
  messageRequest.messageLine1 = "one";
  messageRequest.messageLine2 = "two";
  messageRequest.messageLine3 = "three";
  messageRequest.messageLine4 = "four";
  Open(&logic);
  view.Click(c.command);
  EXPECT_EQ(view.ended, c.closes);
  if (c.closes) {
    EXPECT_EQ(view.endResult, static_cast<int>(c.result));
    EXPECT_EQ(messageRequest.messageResult, c.result);
    EXPECT_EQ(messageRequest.messageKind, kMessageNotice);
    EXPECT_EQ(messageRequest.messageLine1.load(), nullptr);
    EXPECT_EQ(messageRequest.messageLine2.load(), nullptr);
    EXPECT_EQ(messageRequest.messageLine3.load(), nullptr);
    EXPECT_EQ(messageRequest.messageLine4.load(), nullptr);
  } else {
    EXPECT_EQ(messageRequest.messageKind, c.kind);
  }
  EXPECT_TRUE(events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MessageCloseTest,
    ::testing::Values(
        CloseCase{"NoticeEnter", kMessageNotice, IDC_MSG_BUTTON1, true, 1},
        CloseCase{"NoticeEscape", kMessageNotice, IDC_MSG_BUTTON2, true, 2},
        CloseCase{"AboutContinue", kMessageAbout, IDC_MSG_BUTTON1, true, 1},
        CloseCase{"AboutEscapeSwitchesView", kMessageAbout, IDC_MSG_BUTTON2, false, 0},
        CloseCase{"DescriptionContinue", kMessageDescription, IDC_MSG_BUTTON1, true, 1},
        CloseCase{"DescriptionIgnoresEscape", kMessageDescription, IDC_MSG_BUTTON2, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageWindowTest, AboutAndContactViews) {
  messageRequest.messageKind = kMessageAbout;
  messageRequest.messageLine1 = kAboutTitle;
  messageRequest.messageLine2 = kCopyrightLine;
  messageRequest.messageLine4 = kAboutLine4;
  Open(&logic);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Vlip 1.3", kCopyrightLine, "", kAboutLine4}));
  EXPECT_TRUE(view.IsShown(IDC_MSG_BUTTON2));
  EXPECT_EQ(Button(IDC_MSG_BUTTON2), "Contact");

  view.Click(IDC_MSG_BUTTON2);
  EXPECT_TRUE(logic.showingContact());
  EXPECT_EQ(Button(IDC_MSG_BUTTON2), "About");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"The Vlip developers", "Bug reports and ideas:",
                                               "see ReadMe.htm", "Thank you for using Vlip!"}));

  view.Click(IDC_MSG_BUTTON2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Vlip 1.3", kCopyrightLine, " ", kAboutLine4}));
  EXPECT_EQ(Button(IDC_MSG_BUTTON2), "Contact");

  // "Continue" closes from the Contact view too, and the next opening starts with About.
  view.Click(IDC_MSG_BUTTON2);
  view.Click(IDC_MSG_BUTTON1);
  EXPECT_TRUE(view.ended);
  messageRequest.messageKind = kMessageAbout;
  Open(&logic);
  EXPECT_FALSE(logic.showingContact());
}

TEST_F(MessageWindowTest, DescriptionShowsFieldInsteadOfLines) {
  const char* description = "A long description that the field wraps at word boundaries.";
  messageRequest.messageKind = kMessageDescription;
  messageRequest.messageLine1 = description;
  Open(&logic);
  EXPECT_TRUE(view.IsShown(IDC_MSG_DESCRIPTION));
  EXPECT_EQ(view.FieldText(IDC_MSG_DESCRIPTION), description);
  for (int line : {IDC_MSG_LINE1, IDC_MSG_LINE2, IDC_MSG_LINE3, IDC_MSG_LINE4}) {
    EXPECT_FALSE(view.IsShown(line)) << line;
  }
  EXPECT_FALSE(view.IsShown(IDC_MSG_BUTTON2));
}

// A job's failure as its notice: a heading that says nothing was made, and texts that fit the
// window's lines (names counted beyond three, a path cut at its start, a long reason wrapped
// where line 3 is free).
struct FailureNoticeCase {
  const char* name;
  JobFailure failure;
  NoticeLines lines;
};
std::ostream& operator<<(std::ostream& out, const FailureNoticeCase& c) {
  return out << c.name;
}

JobFailure FailureOf(const std::string& what, std::vector<std::string> files,
                     const std::string& reason) {
  JobFailure failure;
  failure.what = what;
  failure.files = std::move(files);
  failure.reason = reason;
  return failure;
}

class FailureNoticeTest : public ::testing::TestWithParam<FailureNoticeCase> {};

TEST_P(FailureNoticeTest, FitsTheWindow) {
  const FailureNoticeCase& c = GetParam();
  const NoticeLines lines = FailureNotice(c.failure, "Not restored: small.bin", "small.bin");
  EXPECT_EQ(lines, c.lines);
  for (const std::string& line : lines) EXPECT_LE(line.size(), kNoticeLineCharacters) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureNoticeTest,
    ::testing::Values(
        FailureNoticeCase{"OneDamagedSegment",
                          FailureOf("Segment smal0002.vlp is damaged", {}, ""),
                          {"Not restored: small.bin", "Segment smal0002.vlp is damaged", "", ""}},
        // Said before any file is made: the words alone, over two lines.
        FailureNoticeCase{
            "LongWordsAloneGoOnOverLineThree",
            FailureOf("An enciphered set needs an encryption string", {}, ""),
            {"Not restored: small.bin", "An enciphered set needs an encryption", "string", ""}},
        FailureNoticeCase{"ThreeDamagedSegments",
                          FailureOf("3 segments are damaged",
                                    {"smal0001.vlp", "smal0003.vlp", "smal0004.vlp"}, ""),
                          {"Not restored: small.bin", "3 segments are damaged:",
                           "smal0001.vlp smal0003.vlp smal0004.vlp", ""}},
        FailureNoticeCase{"SixDamagedSegments",
                          FailureOf("6 segments are damaged",
                                    {"smal0001.vlp", "smal0002.vlp", "smal0003.vlp", "smal0004.vlp",
                                     "smal0005.vlp", "smal0006.vlp"},
                                    ""),
                          {"Not restored: small.bin", "6 segments are damaged:",
                           "smal0001.vlp smal0002.vlp smal0003.vlp", "... (first 3 named)"}},
        FailureNoticeCase{"EncipheredHintWrapsOverTheRestoredFile",
                          FailureOf("Restored file does not match", {"Z:\\out\\small.bin"},
                                    "the set may be enciphered: join it with its encryption "
                                    "string"),
                          {"Not restored: small.bin", "Restored file does not match",
                           "the set may be enciphered: join it", "with its encryption string"}},
        // The join's own failure for a set whose segments match and whose restored bytes do
        // not, as a plain join gives it: both of its causes fit.
        FailureNoticeCase{"PlainJoinOfAMismatchNamesBothCauses",
                          WrongKeyFailure(false, "small.bin"),
                          {"Not restored: small.bin", "Restored file does not match",
                           "the set may be enciphered, or its", "checksum file is wrong"}},
        FailureNoticeCase{"ALongReasonTakesTheLineOfTheRestoredFile",
                          FailureOf("Cannot create file", {"Z:\\out\\small\\small.bin"},
                                    "The system cannot find the path specified."),
                          {"Not restored: small.bin", "Cannot create file",
                           "The system cannot find the path", "specified."}},
        FailureNoticeCase{
            "AnotherFileKeepsTheEndOfItsPath",
            FailureOf("Cannot read segment",
                      {"Z:\\tmp\\vlip-e2e.Ab12Cd\\damaged\\in\\set"
                       "\\smal0002.vlp"},
                      "The device is not ready, or the medium has been removed."),
            {"Not restored: small.bin", "Cannot read segment",
             "...\\damaged\\in\\set\\smal0002.vlp", "The device is not ready, or the med..."}}),
    [](const auto& info) { return std::string(info.param.name); });

// A join that rebuilt many segments names as many as fit and counts them all.
TEST(RebuiltNoticeTest, NamesThreeAndCountsMore) {
  const std::vector<std::string> names{"smal0002.vlp", "smal0003.vlp", "smal0005.vlp",
                                       "smal0009.vlp"};
  const NoticeLines many = RebuiltNotice(names);
  EXPECT_EQ(many, (NoticeLines{"Finished", "Rebuilt from the recovery files (4):",
                               "smal0002.vlp smal0003.vlp smal0005.vlp",
                               "The set itself is still damaged."}));
  for (const std::string& line : many) EXPECT_LE(line.size(), kNoticeLineCharacters) << line;
  EXPECT_EQ(RebuiltNotice({"smal0002.vlp", "smal0003.vlp"})[1], "Rebuilt from the recovery files:");
}

class ProgressWindowTest : public MessageWindowTest {
 protected:
  void SetUp() override {
    MessageWindowTest::SetUp();
    run.title.Publish("Vlipping ", "report.doc");
    Open(&progress);
  }
  JobRun run;
  MessageWindowLogic progress{run};
};

TEST_F(ProgressWindowTest, OpensRunningAndTicksJobState) {
  EXPECT_EQ(Button(IDC_MSG_BUTTON1), "Cancel");
  EXPECT_FALSE(view.IsShown(IDC_MSG_BUTTON2));
  EXPECT_TRUE(view.IsShown(IDC_MSG_PROGRESS));
  EXPECT_EQ(view.timerMilliseconds, 200u);
  EXPECT_EQ(Lines()[0], "Vlipping report.doc");

  run.title.Publish("Vlipping File ", "2");
  run.progressPercent = 40;
  view.Tick();
  EXPECT_EQ(Lines()[0], "Vlipping File 2");
  EXPECT_EQ(view.Find(IDC_MSG_PROGRESS)->position, 40);

  // Escape while no medium is awaited does nothing.
  view.Click(IDC_MSG_BUTTON2);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(view.ended);
}

TEST_F(ProgressWindowTest, MediaReadyHandshake) {
  run.progressPercent = 40;
  view.Tick();
  run.mediaWait = 1;
  view.Tick();
  EXPECT_TRUE(progress.askingForMedia());
  EXPECT_EQ(Lines()[1], "Media Ready?");
  EXPECT_EQ(Button(IDC_MSG_BUTTON1), "OK");
  EXPECT_TRUE(view.IsShown(IDC_MSG_BUTTON2));
  EXPECT_EQ(Button(IDC_MSG_BUTTON2), "Cancel");
  EXPECT_EQ(view.timerMilliseconds, 0u);
  run.progressPercent = 60;
  view.Tick();  // the timer is off: nothing moves until the user answers
  EXPECT_EQ(view.Find(IDC_MSG_PROGRESS)->position, 40);

  view.Click(IDC_MSG_BUTTON1);
  EXPECT_EQ(run.mediaWait, 0u);
  EXPECT_FALSE(view.IsShown(IDC_MSG_BUTTON2));
  EXPECT_EQ(Button(IDC_MSG_BUTTON1), "Cancel");
  EXPECT_EQ(view.timerMilliseconds, 200u);
  view.Tick();
  EXPECT_EQ(Lines()[1], "");
  EXPECT_EQ(view.Find(IDC_MSG_PROGRESS)->position, 60);
  EXPECT_TRUE(events.empty());
}

// "Cancel" (or Cancel and Escape at "Media Ready?") asks before the job stops, with the focus on
// No so that a stray Enter keeps the job; No goes back to where the window was, Yes asks the
// job to stop and never ends the process itself: the job stops, takes back its files and its
// notice ends the process.
struct StopCase {
  const char* name;
  bool atMediaWait;
  int answer;  // the command that answers the question
  bool stops;
};
std::ostream& operator<<(std::ostream& out, const StopCase& c) {
  return out << c.name;
}

class ProgressStopTest : public ProgressWindowTest,
                         public ::testing::WithParamInterface<StopCase> {};

TEST_P(ProgressStopTest, AsksBeforeStopping) {
  const StopCase& c = GetParam();
  messageRequest.messageLine2 = nullptr;
  run.progressPercent = 30;
  if (c.atMediaWait) run.mediaWait = 1;
  // A split onto removable media keeps the segments of earlier media, and says so.
  job.splitting = 1;
  job.removableMedia = c.atMediaWait;
  const char* question = c.atMediaWait ? kStopQuestionOnMedia : kStopQuestion;
  view.Tick();
  view.Click(c.atMediaWait ? IDC_MSG_BUTTON2 : IDC_MSG_BUTTON1);
  EXPECT_TRUE(progress.askingToStop());
  EXPECT_EQ(Lines()[1], question);
  EXPECT_EQ(Button(IDC_MSG_BUTTON1), "Yes");
  EXPECT_EQ(Button(IDC_MSG_BUTTON2), "No");
  EXPECT_TRUE(view.IsShown(IDC_MSG_BUTTON2));
  EXPECT_EQ(view.Focused(), IDC_MSG_BUTTON2);
  EXPECT_EQ(run.stopRequested, 0u);

  if (!c.atMediaWait) {
    // The job goes on while the user thinks: the bar and the title move, the question stays.
    run.progressPercent = 35;
    run.title.Publish("Vlipping File ", "3");
    view.Tick();
    EXPECT_EQ(view.Find(IDC_MSG_PROGRESS)->position, 35);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Vlipping File 3", question, "", ""}));
  }

  view.Click(c.answer);
  EXPECT_FALSE(progress.askingToStop());
  EXPECT_EQ(run.stopRequested, c.stops ? 1u : 0u);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(view.ended);
  if (c.stops) {
    EXPECT_EQ(Lines()[1], kStopping);
    EXPECT_FALSE(view.IsShown(IDC_MSG_BUTTON2));
    EXPECT_FALSE(view.IsEnabled(IDC_MSG_BUTTON1));
    EXPECT_EQ(view.timerMilliseconds, 200u);
    view.Tick();  // the job's media wait, not yet ended, asks nothing more
    EXPECT_EQ(Lines()[1], kStopping);
    EXPECT_FALSE(progress.askingForMedia());
  } else if (c.atMediaWait) {
    EXPECT_TRUE(progress.askingForMedia());
    EXPECT_EQ(Lines()[1], "Media Ready?");
    EXPECT_EQ(Button(IDC_MSG_BUTTON1), "OK");
    EXPECT_EQ(Button(IDC_MSG_BUTTON2), "Cancel");
    EXPECT_TRUE(view.IsShown(IDC_MSG_BUTTON2));
  } else {
    EXPECT_EQ(Lines()[1], "");
    EXPECT_EQ(Button(IDC_MSG_BUTTON1), "Cancel");
    EXPECT_FALSE(view.IsShown(IDC_MSG_BUTTON2));
    EXPECT_EQ(view.Focused(), IDC_MSG_BUTTON1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ProgressStopTest,
    ::testing::Values(StopCase{"CancelThenYes", false, IDC_MSG_BUTTON1, true},
                      StopCase{"CancelThenNo", false, IDC_MSG_BUTTON2, false},
                      StopCase{"MediaCancelThenYes", true, IDC_MSG_BUTTON1, true},
                      StopCase{"MediaCancelThenEscape", true, IDC_MSG_BUTTON2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A job that finishes while the user is asked (or before it sees the Yes) has kept its files:
// the window shows "Finished", and that button ends the process at once, unasked.
TEST_F(ProgressWindowTest, FinishingOverridesTheQuestion) {
  for (bool saidYes : {false, true}) {
    SCOPED_TRACE(saidYes ? "after Yes" : "while asked");
    run.progressPercent = 50;
    Open(&progress);
    view.Click(IDC_MSG_BUTTON1);
    if (saidYes) view.Click(IDC_MSG_BUTTON1);
    run.progressPercent = 100;
    view.Tick();
    EXPECT_FALSE(progress.askingToStop());
    EXPECT_EQ(Button(IDC_MSG_BUTTON1), "Finished");
    EXPECT_TRUE(view.IsEnabled(IDC_MSG_BUTTON1));
    EXPECT_FALSE(view.IsShown(IDC_MSG_BUTTON2));
    EXPECT_EQ(Lines()[1], "");
    view.Click(IDC_MSG_BUTTON1);
    EXPECT_EQ(events, std::vector<std::string>{"exit 0"});
    events.clear();
    run.stopRequested = 0;
  }
}

TEST_F(ProgressWindowTest, FinishedAtHundred) {
  messageRequest.messageLine2 = "Directory creation error";
  view.Tick();  // shown while the job ran, and cleared once it has finished
  run.title.Publish("Finished");
  run.progressPercent = 100;
  view.Tick();
  EXPECT_EQ(Button(IDC_MSG_BUTTON1), "Finished");
  EXPECT_EQ(Lines()[0], "Finished");
  EXPECT_EQ(Lines()[1], "");
  EXPECT_EQ(messageRequest.messageLine2.load(), nullptr);
  EXPECT_EQ(view.Find(IDC_MSG_PROGRESS)->position, 100);
  EXPECT_EQ(view.timerMilliseconds, 200u);
  // What the front end notes after the job (a join not verified) shows under "Finished".
  run.finishedNote.Publish("Not verified");
  view.Tick();
  EXPECT_EQ(Lines()[1], "Not verified");
  EXPECT_TRUE(events.empty());
  view.Click(IDC_MSG_BUTTON1);
  EXPECT_EQ(events, std::vector<std::string>{"exit 0"});
}

// A notice that the job raises once it has finished (the segments that a join rebuilt) keeps its
// line 2 when the progress window's first tick after the finish comes between its lines and its
// window: only what line 2 held during the job is cleared.
TEST_F(ProgressWindowTest, FinishKeepsTheLineOfANoticeRaisedAfterIt) {
  messageRequest.messageLine2 = "Directory creation error";
  view.Tick();
  run.title.Publish("Finished");
  run.progressPercent = 100;
  const NoticeLines notice = RebuiltNotice({"repo0002.vlp"});
  messageRequest.messageLine2 = notice[1].c_str();  // as ShowNoticeLines sets it
  view.Tick();
  EXPECT_STREQ(messageRequest.messageLine2.load(), "Rebuilt from the recovery files:");
  EXPECT_EQ(Lines()[1], "");  // the progress window's own line 2: the finished note
  view.Tick();
  EXPECT_STREQ(messageRequest.messageLine2.load(), "Rebuilt from the recovery files:");
}

// A job's notice raised while the progress window runs opens as a notice, even when it reads
// the progress thread's kind, and the progress window shows its text at the next tick.
TEST_F(ProgressWindowTest, JobNoticeOpensAsNotice) {
  messageRequest.messageKind = kMessageProgress;
  messageRequest.messageLine2 = "Directory creation error";
  MessageWindowLogic notice;
  MemoryView noticeView(&notice);
  DeclareMessageWindow(noticeView);
  noticeView.Init();
  EXPECT_EQ(notice.kind(), kMessageNotice);
  EXPECT_EQ(noticeView.FieldText(IDC_MSG_BUTTON1), "Continue");
  EXPECT_EQ(noticeView.FieldText(IDC_MSG_LINE2), "Directory creation error");
  EXPECT_EQ(noticeView.timerMilliseconds, 0u);

  view.Tick();
  EXPECT_EQ(Lines()[1], "Directory creation error");
  noticeView.Click(IDC_MSG_BUTTON1);
  EXPECT_TRUE(noticeView.ended);
  EXPECT_FALSE(view.ended);
  EXPECT_TRUE(events.empty());
}

// The job publishes titles and progress on its own thread while the window ticks on another;
// every title the window shows is one that was published whole.
TEST_F(ProgressWindowTest, TitlesNeverTornAcrossThreads) {
  const std::vector<std::string> titles = {"Vlipping File 1", "UnVlipping a-much-longer-name.bin",
                                           "Vlipping File 9999"};
  const std::set<std::string> complete(titles.begin(), titles.end());
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    for (uint32_t round = 0; !stop.load(); ++round) {
      const std::string& title = titles[round % titles.size()];
      run.title.Publish(title);
      run.progressPercent = round % 100;
    }
  });
  // Tick until the window has shown several of the job's titles (bounded, whatever the
  // scheduler does).
  std::set<std::string> seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int tick = 0;
       (tick < 2000 || seen.size() < 3) && std::chrono::steady_clock::now() < deadline; ++tick) {
    view.Tick();
    const std::string shown = Lines()[0];
    ASSERT_TRUE(complete.count(shown) || shown == "Vlipping report.doc") << shown;
    if (complete.count(shown)) seen.insert(shown);
    ASSERT_LT(view.Find(IDC_MSG_PROGRESS)->position, 100);
  }
  stop = true;
  worker.join();
  EXPECT_EQ(seen, complete);
}

}  // namespace
