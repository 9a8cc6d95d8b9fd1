// Where input goes: focus, activation, the cursor message, disabled windows.
#include <gtest/gtest.h>

#include "recorder.h"
#include "user/input.h"

namespace {

TEST(Input, ShowingTheFirstWindowActivatesItInsideShowWindow) {
  Fresh();
  HWND w = MakeTop(0, 0, 800, 600, false);
  Log().clear();
  ShowWindow(w, SW_SHOWNORMAL);
  // Before any message is pumped: activation already happened.
  EXPECT_EQ(Filtered({WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}),
            (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}));
  for (const Seen &s : Log()) {
    if (s.msg == WM_ACTIVATEAPP) {
      EXPECT_EQ(s.wp, static_cast<WPARAM>(TRUE));
    }
  }
  EXPECT_EQ(GetFocus(), w);
  EXPECT_EQ(GetActiveWindow(), w);
  Log().clear();
  ShowWindow(w, SW_SHOWNORMAL);
  EXPECT_TRUE(Filtered({WM_ACTIVATEAPP}).empty()) << "already active";
}

TEST(Input, LosingAndRegainingTheDesktopFocus) {
  Fresh();
  HWND w = MakeTop();
  tbh::Pump();
  Log().clear();
  tbh::SetAppActive(false);
  tbh::Pump();
  EXPECT_EQ(GetFocus(), nullptr);
  std::vector<WPARAM> act;
  for (const Seen &s : Log())
    if (s.msg == WM_ACTIVATEAPP) act.push_back(s.wp);
  EXPECT_EQ(act, (std::vector<WPARAM>{FALSE}));
  EXPECT_EQ(Filtered({WM_KILLFOCUS}).size(), 1u);
  tbh::PressKey('A');
  tbh::Pump();
  EXPECT_TRUE(Filtered({WM_KEYDOWN}).empty()) << "keys go nowhere while inactive";

  Log().clear();
  tbh::SetAppActive(true);
  tbh::Pump();
  act.clear();
  for (const Seen &s : Log())
    if (s.msg == WM_ACTIVATEAPP) act.push_back(s.wp);
  EXPECT_EQ(act, (std::vector<WPARAM>{TRUE}));
  EXPECT_EQ(GetFocus(), w);
}

TEST(Input, RestoredByTheDesktopAfterMinimisingItRepaints) {
  Fresh();
  HWND w = MakeTop();
  PaintWith(w, 0x3050A0);
  tbh::Pump();
  auto minimised = [](bool restore) {
    tbw::backend::RawInput in;
    in.kind = tbw::backend::RawInput::kMinimized;
    in.active = restore;
    tbw::user::QueueRawInput(in);
  };
  minimised(false);
  tbh::Pump();
  EXPECT_TRUE(IsIconic(w));
  // Drawn while minimised: it never reaches the screen.
  HDC hdc = GetDC(w);
  RECT r{0, 0, 800, 600};
  FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(w, hdc);
  InvalidateRect(w, nullptr, TRUE);
  tbh::Pump();
  Log().clear();
  minimised(true);
  tbh::Pump();
  EXPECT_FALSE(IsIconic(w));
  EXPECT_EQ(Filtered({WM_PAINT}, w).size(), 1u);
  EXPECT_EQ(tbh::Pixel(400, 300), 0x3050A0u);
}

TEST(Input, SetCursorComesBeforeEveryMouseMessage) {
  Fresh();
  HWND main = MakeTop();
  HWND child = MakeChild(main, 3, 100, 100, 50, 50);
  tbh::Pump();
  Log().clear();
  tbh::Click(120, 130);
  tbh::Pump();
  std::vector<std::pair<HWND, UINT>> got;
  std::vector<UINT> cursorFor;
  for (const Seen &s : Log()) {
    if (s.msg == WM_SETCURSOR || (s.msg >= WM_MOUSEFIRST && s.msg <= WM_MOUSELAST))
      got.push_back({s.hwnd, s.msg});
    if (s.msg == WM_SETCURSOR && s.hwnd == child) {
      EXPECT_EQ(reinterpret_cast<HWND>(s.wp), child);
      EXPECT_EQ(LOWORD(s.lp), HTCLIENT);
      cursorFor.push_back(HIWORD(s.lp));
    }
    if (s.msg == WM_LBUTTONDOWN) {
      EXPECT_EQ(s.hwnd, child);
      EXPECT_EQ(LOWORD(s.lp), 20) << "client coordinates of the child";
      EXPECT_EQ(HIWORD(s.lp), 30);
      EXPECT_EQ(s.wp & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    }
  }
  // The child's default handling asks its parent first.
  using P = std::pair<HWND, UINT>;
  EXPECT_EQ(got, (std::vector<P>{{child, WM_SETCURSOR},
                                 {main, WM_SETCURSOR},
                                 {child, WM_MOUSEMOVE},
                                 {child, WM_SETCURSOR},
                                 {main, WM_SETCURSOR},
                                 {child, WM_LBUTTONDOWN},
                                 {child, WM_SETCURSOR},
                                 {main, WM_SETCURSOR},
                                 {child, WM_LBUTTONUP}}));
  EXPECT_EQ(cursorFor, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  POINT pt;
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 120);
  EXPECT_EQ(pt.y, 130);
}

TEST(Input, DisabledWindowsAndTheirChildrenGetNoInput) {
  Fresh();
  HWND main = MakeTop();
  HWND child = MakeChild(main, 3, 100, 100, 50, 50);
  tbh::Pump();
  EXPECT_EQ(EnableWindow(main, FALSE), FALSE) << "was enabled";
  EXPECT_NE(EnableWindow(main, FALSE), FALSE) << "was disabled";
  Log().clear();
  tbh::Click(10, 10);
  tbh::Click(120, 120);
  tbh::PressKey('A');
  SetFocus(child);
  tbh::PressKey('B');
  tbh::Pump();
  EXPECT_TRUE(Filtered({WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN,
                        WM_KEYUP, WM_CHAR})
                  .empty());
  // Dropped, not held back: enabling later delivers nothing of it.
  EnableWindow(main, TRUE);
  tbh::Pump();
  EXPECT_TRUE(Filtered({WM_LBUTTONDOWN, WM_KEYDOWN}).empty());
  tbh::PressKey('C');
  tbh::Pump();
  EXPECT_EQ(Filtered({WM_KEYDOWN}, child).size(), 1u);
}

// The window under a modal pop-up: a click on it does not take the activation from the
// pop-up, and the keyboard focus cannot be given to it.
TEST(Input, ADisabledWindowTakesNeitherTheActivationNorTheFocus) {
  Fresh();
  HWND main = MakeTop();
  HWND popup = MakeTop(200, 200, 100, 100);
  tbh::Pump();
  EnableWindow(main, FALSE);
  SetFocus(popup);
  ASSERT_EQ(GetActiveWindow(), popup);
  tbh::Click(10, 10);
  tbh::Pump();
  EXPECT_EQ(GetActiveWindow(), popup);
  EXPECT_EQ(GetFocus(), popup);
  SetLastError(0);
  EXPECT_EQ(SetFocus(main), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(GetFocus(), popup);
  EnableWindow(main, TRUE);
  EXPECT_EQ(SetFocus(main), popup);
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST(Input, ADisabledChildPassesTheMouseToItsParent) {
  Fresh();
  HWND main = MakeTop();
  HWND child = MakeChild(main, 3, 100, 100, 50, 50);
  tbh::Pump();
  EnableWindow(child, FALSE);
  Log().clear();
  tbh::Click(120, 120);
  tbh::Pump();
  EXPECT_TRUE(Filtered({WM_LBUTTONDOWN}, child).empty());
  EXPECT_EQ(Filtered({WM_LBUTTONDOWN}, main).size(), 1u);
}

TEST(Input, FocusChangesTellBothWindows) {
  Fresh();
  HWND main = MakeTop();
  HWND a = MakeChild(main, 1, 0, 0, 10, 10);
  tbh::Pump();
  Log().clear();
  EXPECT_EQ(SetFocus(a), main);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].hwnd, main);
  EXPECT_EQ(Log()[0].msg, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(reinterpret_cast<HWND>(Log()[0].wp), a);
  EXPECT_EQ(Log()[1].hwnd, a);
  EXPECT_EQ(Log()[1].msg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(reinterpret_cast<HWND>(Log()[1].wp), main);
  Log().clear();
  SetFocus(a);
  EXPECT_TRUE(Log().empty()) << "no change, no messages";
  tbh::PressKey(VK_NEXT);
  tbh::Pump();
  EXPECT_EQ(Filtered({WM_KEYDOWN, WM_KEYUP}, a), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
  DestroyWindow(a);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST(Input, CaptureGetsTheMouseOutsideTheWindow) {
  Fresh();
  HWND main = MakeTop();
  HWND child = MakeChild(main, 3, 100, 100, 50, 50);
  tbh::Pump();
  SetCapture(child);
  Log().clear();
  tbh::MoveMouse(10, 20);
  tbh::Pump();
  ASSERT_EQ(Filtered({WM_MOUSEMOVE}, child).size(), 1u);
  for (const Seen &s : Log())
    if (s.msg == WM_MOUSEMOVE) {
      EXPECT_EQ(static_cast<SHORT>(LOWORD(s.lp)), -90);
      EXPECT_EQ(static_cast<SHORT>(HIWORD(s.lp)), -80);
    }
  EXPECT_TRUE(Filtered({WM_SETCURSOR}).empty()) << "no cursor message while captured";
  ReleaseCapture();
  Log().clear();
  tbh::MoveMouse(11, 20);
  tbh::Pump();
  EXPECT_EQ(Filtered({WM_MOUSEMOVE}, main).size(), 1u);
}

}  // namespace
