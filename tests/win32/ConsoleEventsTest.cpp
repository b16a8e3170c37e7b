// The console's events during a job, handed to the handler as the system hands them, on a
// thread of its own: the first one is recorded, none ends the process, and the events after
// which the system ends the process are held until the job has cleaned up.
#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>

#include "platform/Console.h"
#include "platform/win32/ConsoleEvents.h"

using namespace platform;

namespace {

struct EventCase {
  const char* name;
  DWORD event;
  int recorded;
};

DWORD WINAPI HandleOnThread(void* event) {
  return HandleConsoleEvent(static_cast<DWORD>(reinterpret_cast<uintptr_t>(event)));
}

HANDLE HandOver(DWORD event) {
  return CreateThread(nullptr, 0, HandleOnThread, reinterpret_cast<void*>(uintptr_t{event}), 0,
                      nullptr);
}

TEST(ConsoleEventsTest, EveryCtrlCIsHandledAndTheFirstOneIsKept) {
  CatchInterrupts();
  EXPECT_TRUE(HandleConsoleEvent(CTRL_C_EVENT));
  // The default handling of a second one would end the process during the clean-up.
  EXPECT_TRUE(HandleConsoleEvent(CTRL_C_EVENT));
  EXPECT_TRUE(HandleConsoleEvent(CTRL_BREAK_EVENT));
  EXPECT_EQ(InterruptSignal(), SIGINT);
  ReleaseInterrupts();
  EXPECT_EQ(InterruptSignal(), SIGINT);
}

class EndingEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(EndingEventTest, IsHeldUntilTheJobHasCleanedUp) {
  CatchInterrupts();
  HANDLE handler = HandOver(GetParam().event);
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(WaitForSingleObject(handler, 300), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(InterruptSignal(), GetParam().recorded);
  // A Ctrl+C meanwhile neither ends the process nor replaces the record.
  EXPECT_TRUE(HandleConsoleEvent(CTRL_C_EVENT));
  EXPECT_EQ(InterruptSignal(), GetParam().recorded);

  ReleaseInterrupts();
  ASSERT_EQ(WaitForSingleObject(handler, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD handled = FALSE;
  EXPECT_TRUE(GetExitCodeThread(handler, &handled));
  EXPECT_EQ(handled, static_cast<DWORD>(TRUE));
  CloseHandle(handler);
}

INSTANTIATE_TEST_SUITE_P(
    Console, EndingEventTest,
    ::testing::Values(EventCase{"ClosedWindow", CTRL_CLOSE_EVENT, kConsoleClosedSignal},
                      EventCase{"Logoff", CTRL_LOGOFF_EVENT, SIGTERM},
                      EventCase{"Shutdown", CTRL_SHUTDOWN_EVENT, SIGTERM}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

}  // namespace
