// Cursors: system and resource cursors, and a child's class cursor.
#include <gtest/gtest.h>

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
