// The job and the progress window on two real threads, as in the program: the job writes the
// progress word and the status titles and raises the media wait; the window, on its own thread,
// ticks, shows what it reads and answers "Media Ready?" with OK. ThreadSanitizer runs these
// (ctest label "threads"); natively they check what the window shows.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include "engine/CopySegment.h"
#include "engine/TransferBuffer.h"
#include "resources/resource.h"
#include "tests/faults/JobFixture.h"
#include "tests/support/MemoryView.h"
#include "tests/support/SetNames.h"
#include "ui/MessageRequest.h"
#include "ui/MessageWindow.h"

namespace {

// What the window thread saw, tick by tick.
struct WindowRecord {
  std::vector<std::string> titles;  // line 1 at every tick
  std::vector<int> bar;             // the bar's position at every tick
  int answered = 0;                 // "Media Ready?" answered with OK
  std::string lastButton;
  std::string lastLine2;
};

// A job host whose progress window is the real window logic over a MemoryView on a thread of its
// own. It ticks as fast as it can (the program's 200 ms clock, sped up, so that its reads meet
// the job's writes) until it shows the end. The job's media polls sleep a millisecond.
class ThreadedHost : public JobHost {
 public:
  ~ThreadedHost() override { Join(); }

  void ShowDescription(const std::string&) override {}
  void StartProgress(JobRun& run) override {
    window_ = std::thread(&ThreadedHost::RunWindow, this, &run);
  }
  void Sleep(uint32_t) override {
    ++polls;
    if (onPoll) onPoll(polls);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Waits for the window thread to see the end (or gives up after a while).
  void Join() {
    if (window_.joinable()) window_.join();
  }

  int polls = 0;
  std::function<void(int poll)> onPoll;
  WindowRecord record;  // read only after Join()

 private:
  void RunWindow(JobRun* run) {
    messageRequest.messageKind = kMessageProgress;
    MessageWindowLogic logic(*run);
    MemoryView view(&logic);
    view.AddButton(IDC_MSG_BUTTON1, "Continue").AddButton(IDC_MSG_BUTTON2, "Cancel");
    view.AddAll({IDC_MSG_LINE1, IDC_MSG_LINE2, IDC_MSG_LINE3, IDC_MSG_LINE4, IDC_MSG_DESCRIPTION,
                 IDC_MSG_PROGRESS});
    view.Init();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      view.Tick();
      record.titles.push_back(view.FieldText(IDC_MSG_LINE1));
      record.bar.push_back(view.Find(IDC_MSG_PROGRESS)->position);
      if (logic.askingForMedia()) {
        view.Click(IDC_MSG_BUTTON1);
        ++record.answered;
      }
      if (view.FieldText(IDC_MSG_BUTTON1) == "Finished") break;
      std::this_thread::yield();
    }
    record.lastButton = view.FieldText(IDC_MSG_BUTTON1);
    record.lastLine2 = view.FieldText(IDC_MSG_LINE2);
  }

  std::thread window_;
};

class HandshakeTest : public JobFixture {
 protected:
  HandshakeTest() {
    source = PatternBytes(40000, 11);
    segmentBytes = 10000;
  }
  void SetUp() override {
    JobFixture::SetUp();
    transferBlockSize = 3;  // many blocks: many progress words and titles to race on
  }

  // Every title the window showed was published whole, and the bar never went back.
  void ExpectWindowSawAJob(const WindowRecord& record, const std::set<std::string>& titles) {
    ASSERT_FALSE(record.titles.empty());
    for (const std::string& title : record.titles) EXPECT_TRUE(titles.count(title)) << title;
    for (size_t i = 1; i < record.bar.size(); ++i) ASSERT_LE(record.bar[i - 1], record.bar[i]);
    EXPECT_EQ(record.titles.back(), "Finished");
    EXPECT_EQ(record.bar.back(), 100);
    EXPECT_EQ(record.lastButton, "Finished");
    EXPECT_EQ(record.lastLine2, "");
  }

  ThreadedHost threaded;
};

TEST_F(HandshakeTest, SplitOntoRemovableMediaIsAnsweredByTheWindow) {
  Prepare(TestJob::SplitRemovable);
  ASSERT_EQ(PerformJob(options, *run, threaded).outcome, JobOutcome::Finished);
  threaded.Join();
  ExpectWindowSawAJob(threaded.record, {"Vlipping data.bin", "Vlipping File 1", "Vlipping File 2",
                                        "Vlipping File 3", "Vlipping File 4", "Finished"});
  EXPECT_EQ(threaded.record.answered, 3);
  EXPECT_EQ(ListFiles("out"), SetNames("data", 4));
}

TEST_F(HandshakeTest, JoinWaitsForAMissingSegmentUntilTheWindowConfirms) {
  Prepare(TestJob::JoinEnciphered);
  const FolderImage set = Inputs(TestJob::JoinEnciphered);
  const std::string away = Path("away"), back = Path("set/data0003.vlp");
  ASSERT_EQ(rename(back.c_str(), away.c_str()), 0);
  // The segment comes back while the job is waiting, after a few of its polls.
  threaded.onPoll = [&](int poll) {
    if (poll == 5) std::rename(away.c_str(), back.c_str());
  };
  ASSERT_EQ(PerformJob(options, *run, threaded).outcome, JobOutcome::Finished);
  threaded.Join();
  ExpectWindowSawAJob(threaded.record,
                      {"UnVlipping data.bin", "UnVlipping data0001.vlp", "UnVlipping data0002.vlp",
                       "UnVlipping data0003.vlp", "UnVlipping data0004.vlp", "Finished"});
  EXPECT_GE(threaded.record.answered, 1);
  EXPECT_EQ(ReadBytes("restored/data.bin"), source);
  EXPECT_EQ(Difference(Inputs(TestJob::JoinEnciphered), set), "");
}

}  // namespace
