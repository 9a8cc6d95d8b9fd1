// The program on its own thread: WaitIdle, the virtual clock, JoinProgram.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/test_window.h"
#include "recorder.h"

namespace {

std::atomic<int> g_keys{0};

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_KEYDOWN:
      if (wp == 'Q') PostQuitMessage(3);
      if (wp == 'W') {
        // A busy wait on the tick count, as the press animation does.
        DWORD start = GetTickCount();
        while (GetTickCount() - start < 125) {
        }
      }
      ++g_keys;
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

int Program() {
  RegisterTestClass("ProgMain", MainProc);
  HWND w = MakeTestPopup("ProgMain", "p");
  ShowWindow(w, SW_SHOWNORMAL);
  return RunMessageLoop();
}

TEST(Program, WaitIdleAfterEachInputAndJoinGivesTheResult) {
  tbh::Reset();
  g_keys = 0;
  tbh::StartProgramWith(Program);
  ASSERT_TRUE(tbh::WaitIdle());
  for (int i = 0; i < 5; ++i) {
    tbh::PressKey('A');
    ASSERT_TRUE(tbh::WaitIdle());
    EXPECT_EQ(g_keys.load(), i + 1);
  }
  uint32_t before = tbh::Now();
  tbh::PressKey('W');
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_GE(tbh::Now() - before, 125u) << "the busy wait ended on the virtual clock";
  EXPECT_LT(tbh::Now() - before, 200u);
  tbh::PressKey('Q');
  EXPECT_FALSE(tbh::WaitIdle()) << "the program ended";
  EXPECT_EQ(tbh::JoinProgram(), 3);
  EXPECT_FALSE(tbh::ProgramRunning());
}

TEST(Program, ClockReadsStepAndHooksRunOnTheProgramThread) {
  tbh::Reset();
  EXPECT_EQ(GetTickCount(), 0u);
  EXPECT_EQ(timeGetTime(), 1u);
  tbh::SetReadStep(10);
  EXPECT_EQ(GetTickCount(), 2u);
  EXPECT_EQ(GetTickCount(), 12u);
  EXPECT_EQ(tbh::Now(), 22u) << "the harness's own read does not move the clock";
  Sleep(100);
  EXPECT_EQ(tbh::Now(), 122u);
  int hooked = 0;
  tbh::OnClockRead([&](uint32_t) { ++hooked; });
  GetTickCount();
  GetTickCount();
  EXPECT_EQ(hooked, 2);
  tbh::OnClockRead(nullptr);
  // Another thread (a multimedia timer's) reads without moving the clock or the hook.
  uint32_t at = tbh::Now();
  std::thread other([] {
    for (int i = 0; i < 100; ++i) timeGetTime();
  });
  other.join();
  EXPECT_EQ(tbh::Now(), at);
}

}  // namespace
