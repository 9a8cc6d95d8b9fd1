// Message order, priorities and filters of the queue.
#include <gtest/gtest.h>

#include "recorder.h"

namespace {

// Takes one message without waiting; WM_NULL when none.
MSG Take(HWND hwnd = nullptr, UINT min = 0, UINT max = 0) {
  MSG m{};
  if (!PeekMessageA(&m, hwnd, min, max, PM_REMOVE)) m.message = WM_NULL;
  return m;
}

TEST(Messages, PostedAndInputBeforePaintBeforeTimer) {
  Fresh();
  HWND w = MakeTop();
  tbh::Pump();  // first paint and activation out of the way
  SetTimer(w, 7, 50, nullptr);
  tbh::Advance(60);
  InvalidateRect(w, nullptr, FALSE);
  PostMessageA(w, WM_USER + 1, 0, 0);
  tbh::KeyDown('A');
  PostMessageA(w, WM_USER + 2, 0, 0);

  std::vector<UINT> order;
  for (MSG m = Take(); m.message != WM_NULL; m = Take()) {
    order.push_back(m.message);
    DispatchMessageA(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
}

TEST(Messages, PaintStaysUntilValidatedAndTimerRearms) {
  Fresh();
  HWND w = MakeTop();
  tbh::Pump();
  InvalidateRect(w, nullptr, FALSE);
  MSG m = Take();
  ASSERT_EQ(m.message, WM_PAINT);
  EXPECT_EQ(Take().message, WM_PAINT) << "not validated yet";
  ValidateRect(w, nullptr);
  EXPECT_EQ(Take().message, WM_NULL);

  SetTimer(w, 3, 100, nullptr);
  tbh::Advance(99);
  EXPECT_EQ(Take().message, WM_NULL);
  tbh::Advance(1000);  // however late, one WM_TIMER, then the next period
  m = Take();
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(Take().message, WM_NULL);
  tbh::Advance(100);
  EXPECT_EQ(Take().message, WM_TIMER);
  EXPECT_TRUE(KillTimer(w, 3));
  EXPECT_FALSE(KillTimer(w, 3));
  tbh::Advance(1000);
  EXPECT_EQ(Take().message, WM_NULL);
}

// A window filter takes in the window's children, as IsChild has them; another top-level
// window and messages out of the range stay.
TEST(Messages, WindowFilterTakesItsChildrenAndTheRangeLeavesTheRest) {
  Fresh();
  HWND main = MakeTop();
  HWND other = MakeTop();
  HWND child = MakeChild(main, 5, 10, 10, 50, 50);
  HWND grandchild = MakeChild(child, 6, 1, 1, 5, 5);
  tbh::Pump();
  PostMessageA(main, WM_KEYDOWN, 'A', 0);
  PostMessageA(child, WM_KEYDOWN, 'B', 0);
  PostMessageA(other, WM_KEYDOWN, 'C', 0);
  PostMessageA(main, WM_MOUSEMOVE, 0, 0);
  PostMessageA(main, WM_USER, 0, 0);
  PostMessageA(grandchild, WM_LBUTTONDOWN, 0, 0);
  PostMessageA(main, WM_MBUTTONDBLCLK, 0, 0);

  std::vector<std::pair<HWND, UINT>> dropped;
  MSG m;
  while (PeekMessageA(&m, main, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
    dropped.push_back({m.hwnd, m.message});
  while (PeekMessageA(&m, main, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
    dropped.push_back({m.hwnd, m.message});
  EXPECT_EQ(dropped, (std::vector<std::pair<HWND, UINT>>{{main, WM_KEYDOWN},
                                                         {child, WM_KEYDOWN},
                                                         {main, WM_MOUSEMOVE},
                                                         {grandchild, WM_LBUTTONDOWN},
                                                         {main, WM_MBUTTONDBLCLK}}));

  std::vector<std::pair<HWND, UINT>> left;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) left.push_back({m.hwnd, m.message});
  EXPECT_EQ(left, (std::vector<std::pair<HWND, UINT>>{{other, WM_KEYDOWN}, {main, WM_USER}}));
}

// The quit request comes out whatever the window and range filters ask for, once.
TEST(Messages, QuitComesWhateverTheFilter) {
  Fresh();
  HWND main = MakeTop();
  tbh::Pump();
  struct Filter {
    HWND hwnd;
    UINT min, max;
  } filters[] = {{main, WM_KEYFIRST, WM_KEYLAST},
                 {main, WM_MOUSEFIRST, WM_MOUSELAST},
                 {reinterpret_cast<HWND>(-1), WM_USER, WM_USER},
                 {nullptr, WM_PAINT, WM_PAINT}};
  for (const Filter &f : filters) {
    PostQuitMessage(3);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, f.hwnd, f.min, f.max, PM_REMOVE)) << "filter " << f.min;
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT)) << "filter " << f.min;
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << "taken once";
  }
  PostQuitMessage(4);
  MSG m{};
  EXPECT_FALSE(GetMessageA(&m, main, WM_KEYFIRST, WM_KEYLAST));
  EXPECT_EQ(m.wParam, 4u);
}

TEST(Messages, PeekWithoutRemoveAndThreadMessages) {
  Fresh();
  HWND w = MakeTop();
  tbh::Pump();
  PostMessageA(nullptr, WM_USER + 9, 1, 2);
  PostMessageA(w, WM_USER + 8, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 9u);
  EXPECT_EQ(m.hwnd, nullptr);
  ASSERT_TRUE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 9u);
  EXPECT_FALSE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 8u);
  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
}

TEST(Messages, GetMessageEndsOnQuitWithItsCode) {
  Fresh();
  HWND w = MakeTop();
  tbh::Pump();
  PostMessageA(w, WM_USER, 0, 0);
  PostQuitMessage(7);
  MSG m;
  EXPECT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 7u);
}

TEST(Messages, SendCallsTheProcedureAtOnce) {
  Fresh();
  HWND w = MakeTop();
  tbh::Pump();
  OnMessage([](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT *r) {
    if (msg != WM_USER) return false;
    *r = static_cast<LRESULT>(wp * 2);
    return true;
  });
  EXPECT_EQ(SendMessageA(w, WM_USER, 21, 0), 42);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << "nothing was queued";
  EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(0x99), WM_USER, 1, 0), 0);
}

TEST(Messages, TranslateGivesCharactersForCharacterKeys) {
  Fresh();
  HWND w = MakeTop();
  tbh::Pump();
  ASSERT_EQ(GetFocus(), w);
  struct Case {
    const char *what;
    std::function<void()> keys;
    std::vector<WPARAM> chars;
  } cases[] = {
      {"letter", [] { tbh::PressKey('Q'); }, {'q'}},
      {"shifted letter", [] { tbh::TypeChar('Q'); }, {'Q'}},
      {"digit", [] { tbh::PressKey('7'); }, {'7'}},
      {"space, enter, escape",
       [] {
         tbh::PressKey(VK_SPACE);
         tbh::PressKey(VK_RETURN);
         tbh::PressKey(VK_ESCAPE);
       },
       {' ', '\r', 0x1B}},
      {"keys without characters",
       [] {
         tbh::PressKey(VK_PRIOR);
         tbh::PressKey(VK_DOWN);
         tbh::PressKey(VK_SHIFT);
       },
       {}},
  };
  for (const Case &c : cases) {
    Log().clear();
    c.keys();
    tbh::Pump();
    std::vector<WPARAM> got;
    for (const Seen &s : Log())
      if (s.msg == WM_CHAR) got.push_back(s.wp);
    EXPECT_EQ(got, c.chars) << c.what;
  }
  // The character follows its key press and comes before the release.
  Log().clear();
  tbh::PressKey('C');
  tbh::Pump();
  EXPECT_EQ(Filtered({WM_KEYDOWN, WM_CHAR, WM_KEYUP}, w),
            (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
}

TEST(Messages, TimerProcedureIsCalledByDispatch) {
  Fresh();
  static int calls = 0;
  static UINT_PTR seenId = 0;
  calls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 20, [](HWND, UINT msg, UINT_PTR idEvent, DWORD) {
    if (msg == WM_TIMER) ++calls;
    seenId = idEvent;
  });
  ASSERT_NE(id, 0u);
  tbh::Advance(20);
  EXPECT_EQ(tbh::Pump(), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenId, id);
  tbh::FailSetTimer(true);
  EXPECT_EQ(SetTimer(nullptr, 0, 20, nullptr), 0u);
}

}  // namespace
