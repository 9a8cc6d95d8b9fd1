// The input the program drops when the main window opens to input again: its own key and
// mouse ranges, in both builds alike, and only for the main window.
#include <gtest/gtest.h>

#include <vector>

#include "app/globals.h"
#include "app/input_discard.h"
#include "common/test_window.h"
#include "harness/harness.h"

namespace {

TEST(InputDiscard, DropsTheProgramsKeyAndMouseRangesOfTheMainWindowOnly) {
  tbh::Reset();
  RegisterTestClass("DiscardTest", DefWindowProcA);
  hwndMain = MakeTestPopup("DiscardTest");
  HWND other = MakeTestPopup("DiscardTest");
  struct Case {
    UINT msg;
    bool dropped;
  } cases[] = {
      {0x00FF, false}, {0x0100, true},      {0x0104, true},    {0x0108, true}, {0x0109, false},
      {0x01FF, false}, {0x0200, true},      {0x0201, true},    {0x0209, true}, {0x020A, false},
      {0x020E, false}, {WM_COMMAND, false}, {WM_TIMER, false},
  };
  for (const Case &c : cases) PostMessageA(hwndMain, c.msg, 0, 0);
  PostMessageA(other, WM_LBUTTONDOWN, 0, 0);
  DiscardMainWindowInput();

  std::vector<UINT> left, otherLeft;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_PAINT) {
      ValidateRect(m.hwnd, nullptr);
      continue;
    }
    (m.hwnd == hwndMain ? left : otherLeft).push_back(m.message);
  }
  std::vector<UINT> want;
  for (const Case &c : cases)
    if (!c.dropped) want.push_back(c.msg);
  EXPECT_EQ(left, want);
  EXPECT_EQ(otherLeft, std::vector<UINT>{WM_LBUTTONDOWN}) << "another window keeps its input";
}

}  // namespace
