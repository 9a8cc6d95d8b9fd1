// Cursors: system and resource cursors, and a child's class cursor.
#include <gtest/gtest.h>

#include <algorithm>

#include "recorder.h"

namespace {

TEST(Cursors, SystemAndResourceCursorsShowAtOnce) {
  Fresh();
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  HCURSOR edit = LoadCursorA(GetModuleHandleA(nullptr), "EditCursor");
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(wait, nullptr);
  ASSERT_NE(edit, nullptr) << "the program's cursor resource";
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow) << "system cursors are shared";
  EXPECT_EQ(LoadCursorA(nullptr, "NoSuchCursor"), nullptr);
  EXPECT_EQ(LoadCursorA(GetModuleHandleA(nullptr), "NoSuchCursor"), nullptr);

  EXPECT_EQ(SetCursor(wait), nullptr);
  EXPECT_EQ(tbh::CurrentCursorName(), "IDC_WAIT");
  EXPECT_EQ(SetCursor(edit), wait);
  EXPECT_EQ(tbh::CurrentCursorName(), "EditCursor");
  EXPECT_EQ(GetCursor(), edit);
  EXPECT_TRUE(DestroyCursor(edit));
  EXPECT_EQ(tbh::CurrentCursorName(), "");
  EXPECT_FALSE(DestroyCursor(edit)) << "gone";
  EXPECT_TRUE(DestroyCursor(arrow)) << "a shared cursor is not destroyed";
  SetCursor(arrow);
  EXPECT_EQ(tbh::CurrentCursorName(), "IDC_ARROW");

  HICON icon = LoadIconA(GetModuleHandleA(nullptr), "TintabelIcon");
  ASSERT_NE(icon, nullptr);
  HDC screen = GetDC(nullptr);
  EXPECT_TRUE(DrawIcon(screen, 10, 10, icon));
  ReleaseDC(nullptr, screen);
  bool drawn = false;
  for (int y = 10; y < 42; ++y)
    for (int x = 10; x < 42; ++x) drawn |= tbh::Pixel(x, y) != 0;
  EXPECT_TRUE(drawn);
}

// LoadImageA picks the icon's image of the size asked for and makes a new icon each time;
// an SS_ICON static then shows whichever icon STM_SETICON gives it.
TEST(Cursors, AnIconOfAChosenSizeShownByAnIconStatic) {
  Fresh();
  const HINSTANCE self = GetModuleHandleA(nullptr);
  const struct {
    int asked, got;
  } sizes[] = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {0, 32}};
  for (const auto &s : sizes) {
    HICON icon =
        static_cast<HICON>(LoadImageA(self, "TintabelIcon", IMAGE_ICON, s.asked, s.asked, 0));
    ASSERT_NE(icon, nullptr) << s.asked << " pixels";
    HDC screen = GetDC(nullptr);
    RECT all{0, 0, 800, 600};
    FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_TRUE(DrawIcon(screen, 0, 0, icon));
    ReleaseDC(nullptr, screen);
    int right = 0, bottom = 0;  // the extent of what was drawn
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x)
        if (tbh::Pixel(x, y) != 0) right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    EXPECT_EQ(s.got, right) << s.asked << " pixels asked";
    EXPECT_EQ(s.got, bottom) << s.asked << " pixels asked";
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon)) << "each call's icon is its own";
  }
  EXPECT_EQ(LoadImageA(self, "NoSuchIcon", IMAGE_ICON, 32, 32, 0), nullptr);

  HWND main = MakeTop();
  HWND stat = CreateWindowExA(0, "STATIC", "TintabelIcon", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0,
                              32, 32, main, nullptr, self, nullptr);
  ASSERT_NE(stat, nullptr);
  const LRESULT first = SendMessageA(stat, STM_GETICON, 0, 0);
  EXPECT_NE(first, 0) << "the icon its text names";
  HICON small = static_cast<HICON>(LoadImageA(self, "TintabelIcon", IMAGE_ICON, 16, 16, 0));
  EXPECT_EQ(first, SendMessageA(stat, STM_SETICON, reinterpret_cast<WPARAM>(small), 0));
  EXPECT_EQ(reinterpret_cast<LRESULT>(small), SendMessageA(stat, STM_GETICON, 0, 0));
  DestroyWindow(main);
  DestroyIcon(small);
}

TEST(Cursors, AChildWithoutAnAnswerFromItsParentShowsItsClassCursor) {
  Fresh();
  HWND main = MakeTop();
  HWND button = MakeButton(main, 5, 100, 100, 50, 50);
  (void)button;
  tbh::Pump();
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  // The parent shows the wait cursor and says it did: the button's class cursor stays away.
  OnMessage([&](HWND, UINT msg, WPARAM, LPARAM, LRESULT *r) {
    if (msg != WM_SETCURSOR) return false;
    SetCursor(wait);
    *r = TRUE;
    return true;
  });
  tbh::MoveMouse(120, 120);
  tbh::Pump();
  EXPECT_EQ(tbh::CurrentCursorName(), "IDC_WAIT");
  // The parent shows it but answers 0: the button's own arrow follows.
  OnMessage([&](HWND, UINT msg, WPARAM, LPARAM, LRESULT *r) {
    if (msg != WM_SETCURSOR) return false;
    SetCursor(wait);
    *r = 0;
    return true;
  });
  tbh::MoveMouse(121, 120);
  tbh::Pump();
  EXPECT_EQ(tbh::CurrentCursorName(), "IDC_ARROW");
}

}  // namespace
