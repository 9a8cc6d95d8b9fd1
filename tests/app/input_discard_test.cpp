// The input the program drops when the main window opens to input again: its own key and
// mouse ranges, in both builds alike; the buttons' only at the end of a fill or a wipe.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/base/globals.h"
#include "app/base/input_discard.h"
#include "common/test_window.h"
#include "harness/harness.h"

namespace {

using Queued = std::vector<std::pair<HWND, UINT>>;

// What is left in the queue, paints aside; a quit request as (null, WM_QUIT).
Queued TakeAll() {
  Queued left;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_PAINT) {
      ValidateRect(m.hwnd, nullptr);
      continue;
    }
    left.push_back({m.hwnd, m.message});
  }
  return left;
}

TEST(InputDiscard, DropsTheProgramsKeyAndMouseRangesOfTheMainWindow) {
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
  for (void (*discard)() : {DiscardMainWindowInput, DiscardMainAndButtonInput}) {
    for (const Case &c : cases) PostMessageA(hwndMain, c.msg, 0, 0);
    PostMessageA(other, WM_LBUTTONDOWN, 0, 0);
    discard();
    Queued want;
    for (const Case &c : cases)
      if (!c.dropped) want.push_back({hwndMain, c.msg});
    want.push_back({other, WM_LBUTTONDOWN});  // another window keeps its input
    EXPECT_EQ(TakeAll(), want);
  }
}

// A click queued for a button while the main screen was composed is the child's, and it
// stays; at the end of a fill or a wipe it goes with the rest. A quit request that the
// discard meets (PeekMessage hands it out whatever the filter) is put back either way.
TEST(InputDiscard, ButtonInputStaysButAtTheEndOfAnAnimationAndAQuitIsPutBack) {
  tbh::Reset();
  RegisterTestClass("DiscardTest", DefWindowProcA);
  hwndMain = MakeTestPopup("DiscardTest");
  HWND button = CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 12, 12, 96,
                                45, hwndMain, (HMENU)1001, nullptr, nullptr);
  struct Case {
    void (*discard)();
    Queued left;
  } cases[] = {
      {DiscardMainWindowInput,
       {{button, WM_KEYDOWN},
        {button, WM_LBUTTONDOWN},
        {button, WM_LBUTTONUP},
        {nullptr, WM_QUIT}}},
      {DiscardMainAndButtonInput, {{nullptr, WM_QUIT}}},
  };
  for (const Case &c : cases) {
    PostMessageA(button, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(hwndMain, WM_KEYDOWN, 'A', 0);
    PostMessageA(button, WM_KEYDOWN, 'B', 0);
    PostMessageA(hwndMain, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(button, WM_LBUTTONUP, 0, 0);
    PostQuitMessage(9);
    c.discard();
    EXPECT_EQ(TakeAll(), c.left);
  }
}

}  // namespace
