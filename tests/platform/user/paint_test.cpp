// Update regions, the order of paints, and what window DCs may draw on.
#include <gtest/gtest.h>

#include "recorder.h"

namespace {

void Fill(HDC hdc, int l, int t, int r, int b, uint32_t rgb) {
  HBRUSH br = CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  RECT rc{l, t, r, b};
  FillRect(hdc, &rc, br);
  DeleteObject(br);
}

TEST(Paint, ParentPaintsBeforeChildrenAndInvalidatingItCoversThem) {
  Fresh();
  HWND main = MakeTop();
  HWND a = MakeChild(main, 1, 10, 10, 20, 20);
  HWND b = MakeChild(main, 2, 500, 500, 20, 20);
  tbh::Pump();
  Log().clear();
  RECT r{0, 0, 100, 100};  // covers a, not b
  InvalidateRect(main, &r, FALSE);
  tbh::Pump();
  std::vector<HWND> painted;
  for (const Seen &s : Log())
    if (s.msg == WM_PAINT) painted.push_back(s.hwnd);
  EXPECT_EQ(painted, (std::vector<HWND>{main, a}));
  (void)b;
}

TEST(Paint, BeginPaintReportsAndClipsToTheUpdateArea) {
  Fresh();
  HWND w = MakeTop();
  tbh::Pump();
  RECT painted{};
  OnMessage([&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT *res) {
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    painted = ps.rcPaint;
    Fill(hdc, 0, 0, 800, 600, 0xFF0000);  // only the update area changes
    EndPaint(hwnd, &ps);
    *res = 0;
    return true;
  });
  RECT r1{10, 10, 20, 20}, r2{50, 40, 60, 45};
  InvalidateRect(w, &r1, FALSE);
  InvalidateRect(w, &r2, FALSE);
  tbh::Pump();
  EXPECT_EQ(painted.left, 10);
  EXPECT_EQ(painted.top, 10);
  EXPECT_EQ(painted.right, 60);
  EXPECT_EQ(painted.bottom, 45);
  EXPECT_EQ(tbh::Pixel(10, 10), 0xFF0000u);
  EXPECT_EQ(tbh::Pixel(55, 44), 0xFF0000u);
  EXPECT_EQ(tbh::Pixel(30, 30), 0u) << "inside the bounds but not in the update region";
  EXPECT_EQ(tbh::Pixel(60, 45), 0u);
}

TEST(Paint, WindowDcIsClippedByWindowsAboveButNotByChildren) {
  Fresh();
  HWND main = MakeTop();
  MakeChild(main, 1, 0, 0, 100, 100);
  HWND over = MakeTop(200, 200, 100, 100, true, WS_POPUP);
  tbh::Pump();
  HDC hdc = GetDC(main);
  Fill(hdc, 0, 0, 800, 600, 0x00FF00);
  ReleaseDC(main, hdc);
  EXPECT_EQ(tbh::Pixel(50, 50), 0x00FF00u) << "the parent draws over its child";
  EXPECT_EQ(tbh::Pixel(250, 250), 0u) << "the window above is left alone";
  EXPECT_EQ(tbh::Pixel(199, 250), 0x00FF00u);
  // Once it goes, what it covered is repainted.
  PaintWith(main, 0x0000FF);
  DestroyWindow(over);
  tbh::Pump();
  EXPECT_EQ(tbh::Pixel(250, 250), 0x0000FFu);
  EXPECT_EQ(tbh::Pixel(350, 350), 0x00FF00u) << "only the uncovered part repaints";
}

TEST(Paint, BlitsAndClippedTextOnACoveredWindowKeepOffTheWindowAbove) {
  // The window above splits the main window's visible part into several clip rectangles.
  Fresh();
  HWND main = MakeTop();
  HWND over = MakeTop(200, 200, 100, 100, true, WS_POPUP);
  PaintWith(over, 0x0000FF);
  tbh::Pump();
  HDC hdc = GetDC(main);
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP bm = CreateCompatibleBitmap(hdc, 300, 300);
  HGDIOBJ old = SelectObject(mem, bm);
  Fill(mem, 0, 0, 300, 300, 0x00FF00);
  // 1:1 from (-20, 10): the first 20 columns and the last 10 rows have no source and stay
  // as they were.
  BitBlt(hdc, 100, 100, 300, 300, mem, -20, 10, SRCCOPY);
  EXPECT_EQ(tbh::Pixel(110, 150), 0u);
  EXPECT_EQ(tbh::Pixel(120, 150), 0x00FF00u);
  EXPECT_EQ(tbh::Pixel(250, 250), 0x0000FFu) << "the window above is left alone";
  EXPECT_EQ(tbh::Pixel(399, 389), 0x00FF00u);
  EXPECT_EQ(tbh::Pixel(150, 390), 0u) << "past the source's bottom";
  // Opaque text clipped to a rectangle across the window above (leaving two of the clip
  // rectangles, then one): it changes only the pixels inside the rectangle and outside that
  // window.
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, RGB(255, 255, 255));
  for (RECT tr : {RECT{180, 195, 240, 215}, RECT{180, 225, 240, 235}}) {
    std::vector<uint32_t> before;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) before.push_back(tbh::Pixel(x, y));
    DrawTextA(hdc, "WWWWWWWWWW", -1, &tr, DT_LEFT | DT_TOP | DT_SINGLELINE);
    int changed = 0;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        if (tbh::Pixel(x, y) == before[y * 800 + x]) continue;
        ++changed;
        bool inRect = x >= tr.left && x < tr.right && y >= tr.top && y < tr.bottom;
        bool inOver = x >= 200 && x < 300 && y >= 200 && y < 300;
        ASSERT_TRUE(inRect && !inOver) << x << "," << y;
      }
    }
    EXPECT_GT(changed, 0) << tr.top;
  }
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  ReleaseDC(main, hdc);
}

TEST(Paint, DestroyingAChildRepaintsItsPlaceAndSendsDestroyToChildren) {
  Fresh();
  HWND main = MakeTop();
  HWND panel = MakeChild(main, 1, 100, 100, 200, 200);
  HWND inner = MakeChild(panel, 2, 10, 10, 20, 20);
  tbh::Pump();
  Log().clear();
  EXPECT_TRUE(DestroyWindow(panel));
  EXPECT_FALSE(IsWindow(panel));
  EXPECT_FALSE(IsWindow(inner));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Seen &s : Log())
    if (s.msg == WM_DESTROY) order.push_back({s.hwnd, s.msg});
  EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{panel, WM_DESTROY}, {inner, WM_DESTROY}}));
  Log().clear();
  tbh::Pump();
  EXPECT_EQ(Filtered({WM_PAINT}, main).size(), 1u);
  EXPECT_FALSE(DestroyWindow(panel));
}

TEST(Paint, AChildMayDestroyItsSiblingWhileTheParentGoes) {
  Fresh();
  HWND main = MakeTop();
  HWND first = MakeChild(main, 1, 0, 0, 10, 10);
  static HWND second;
  second = MakeChild(main, 2, 20, 0, 10, 10);
  tbh::Pump();
  OnMessage([first](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT *) {
    if (msg == WM_DESTROY && hwnd == first) DestroyWindow(second);
    return false;
  });
  Log().clear();
  EXPECT_TRUE(DestroyWindow(main));
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(Filtered({WM_DESTROY}, second).size(), 1u);
}

TEST(Paint, DrawingReachesTheDisplayWithoutAPresentPerCall) {
  Fresh();
  HWND w = MakeTop();
  PaintWith(w, 0x202020);
  tbh::Pump();
  int before = tbh::PresentCount();
  // 29 small redraws at one moment: one present when the clock moves on or at idle.
  for (int i = 0; i < 29; ++i) {
    HDC hdc = GetDC(w);
    Fill(hdc, i * 20, 0, i * 20 + 10, 10, 0xFFFFFF);
    ReleaseDC(w, hdc);
  }
  EXPECT_EQ(tbh::PresentCount() - before, 0);
  tbh::Pump();
  EXPECT_EQ(tbh::PresentCount() - before, 1);
  // A busy loop that draws a frame each millisecond shows frames as the clock passes.
  before = tbh::PresentCount();
  DWORD start = GetTickCount();
  for (int f = 0; f < 10; ++f) {
    HDC hdc = GetDC(w);
    Fill(hdc, 0, 100, 10, 110, f * 20);
    ReleaseDC(w, hdc);
    while (GetTickCount() - start < static_cast<DWORD>(10 * (f + 1))) {
    }
  }
  EXPECT_GE(tbh::PresentCount() - before, 9);
}

}  // namespace
