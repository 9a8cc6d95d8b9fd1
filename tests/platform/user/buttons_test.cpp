// Owner-drawn buttons: what the parent is told when they draw, press and click.
#include <gtest/gtest.h>

#include "recorder.h"

namespace {

struct Drawn {
  UINT id, action, state;
  HWND item;
  RECT rc;
  bool hasDc;
};

std::vector<Drawn> g_drawn;
std::vector<std::pair<WPARAM, LPARAM>> g_commands;

void Watch() {
  g_drawn.clear();
  g_commands.clear();
  OnMessage([](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT *r) {
    if (msg == WM_DRAWITEM) {
      auto *d = reinterpret_cast<const DRAWITEMSTRUCT *>(lp);
      EXPECT_EQ(d->CtlType, static_cast<UINT>(ODT_BUTTON));
      EXPECT_EQ(wp, d->CtlID);
      g_drawn.push_back(
          {d->CtlID, d->itemAction, d->itemState, d->hwndItem, d->rcItem, d->hDC != nullptr});
      // Paint the button: red while pressed, green otherwise.
      HBRUSH br = CreateSolidBrush((d->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 255, 0));
      FillRect(d->hDC, &d->rcItem, br);
      DeleteObject(br);
      *r = TRUE;
      return true;
    }
    if (msg == WM_COMMAND) g_commands.push_back({wp, lp});
    return false;
  });
}

TEST(Buttons, DrawItemOnPaintWithOwnRectangleAndDc) {
  Fresh();
  Watch();
  HWND main = MakeTop();
  HWND b = MakeButton(main, 1001, 100, 50, 96, 45);
  tbh::Pump();
  ASSERT_FALSE(g_drawn.empty());
  const Drawn &d = g_drawn.back();
  EXPECT_EQ(d.id, 1001u);
  EXPECT_EQ(d.item, b);
  EXPECT_EQ(d.action, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(d.state & ODS_SELECTED, 0u);
  EXPECT_TRUE(d.hasDc);
  EXPECT_EQ(d.rc.left, 0);
  EXPECT_EQ(d.rc.top, 0);
  EXPECT_EQ(d.rc.right, 96);
  EXPECT_EQ(d.rc.bottom, 45);
  // The button's DC draws at the button's place on the screen.
  EXPECT_EQ(tbh::Pixel(100, 50), 0x00FF00u);
  EXPECT_EQ(tbh::Pixel(195, 94), 0x00FF00u);
  EXPECT_NE(tbh::Pixel(196, 94), 0x00FF00u);
}

TEST(Buttons, PressedWhileHeldCommandOnReleaseInside) {
  Fresh();
  Watch();
  HWND main = MakeTop();
  HWND b = MakeButton(main, 1003, 100, 50, 80, 40);
  tbh::Pump();
  g_drawn.clear();

  tbh::MouseDown(120, 60);
  tbh::Pump();
  EXPECT_EQ(GetFocus(), b) << "a press gives the button the focus";
  ASSERT_FALSE(g_drawn.empty());
  EXPECT_EQ(g_drawn.back().state & (ODS_SELECTED | ODS_FOCUS),
            static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
  EXPECT_EQ(tbh::Pixel(120, 60), 0xFF0000u) << "drawn pressed at once";
  EXPECT_TRUE(g_commands.empty());

  tbh::MoveMouse(300, 300);  // dragged off: released look, no command yet
  tbh::Pump();
  EXPECT_EQ(g_drawn.back().state & ODS_SELECTED, 0u);
  tbh::MoveMouse(130, 70);
  tbh::Pump();
  EXPECT_EQ(g_drawn.back().state & ODS_SELECTED, static_cast<UINT>(ODS_SELECTED));

  tbh::MouseUp(130, 70);
  tbh::Pump();
  EXPECT_EQ(g_drawn.back().state & ODS_SELECTED, 0u);
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(g_commands[0].first, MAKEWPARAM(1003, BN_CLICKED));
  EXPECT_EQ(g_commands[0].second, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(Buttons, ReleaseOutsideGivesNoCommand) {
  Fresh();
  Watch();
  HWND main = MakeTop();
  MakeButton(main, 7, 100, 50, 80, 40);
  tbh::Pump();
  tbh::MouseDown(110, 55);
  tbh::MouseUp(500, 400);
  tbh::Pump();
  EXPECT_TRUE(g_commands.empty());
  EXPECT_EQ(g_drawn.back().state & ODS_SELECTED, 0u);
  EXPECT_EQ(tbh::Pixel(110, 55), 0x00FF00u);
}

TEST(Buttons, SetStateRedrawsAtOnceAndSpaceClicks) {
  Fresh();
  Watch();
  HWND main = MakeTop();
  HWND b = MakeButton(main, 9, 0, 0, 50, 50);
  tbh::Pump();
  g_drawn.clear();
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].state & ODS_SELECTED, static_cast<UINT>(ODS_SELECTED));
  EXPECT_EQ(tbh::Pixel(10, 10), 0xFF0000u);
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  SendMessageA(b, BM_SETSTATE, FALSE, 0);
  EXPECT_EQ(g_drawn.back().state & ODS_SELECTED, 0u);
  EXPECT_EQ(tbh::Pixel(10, 10), 0x00FF00u);
  EXPECT_TRUE(g_commands.empty()) << "BM_SETSTATE does not click";

  SetFocus(b);
  EXPECT_EQ(g_drawn.back().state & ODS_FOCUS, static_cast<UINT>(ODS_FOCUS));
  tbh::PressKey(VK_SPACE);
  tbh::Pump();
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(LOWORD(g_commands[0].first), 9);
  SetFocus(main);
  EXPECT_EQ(g_drawn.back().state & ODS_FOCUS, 0u);
}

}  // namespace
