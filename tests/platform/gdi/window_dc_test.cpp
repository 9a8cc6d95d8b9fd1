// Drawing through window DCs: the window's origin on the screen, its clip, reading the screen
// back, and drawing reaching the display.
#include <gtest/gtest.h>

#include "common/test_window.h"
#include "gdi_util.h"
#include "harness/harness.h"

namespace {

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {  // paints nothing, so the tests' own drawing stays
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// The main window, full screen, and a child at (100, 50), 40 x 30.
struct Windows {
  HWND main, child;
  Windows() {
    tbh::Reset();
    RegisterTestClass("GdiPlain", PlainProc);
    main = MakeTestPopup("GdiPlain");
    ShowWindow(main, SW_SHOWNORMAL);
    child = CreateWindowExA(0, "GdiPlain", "", WS_CHILD | WS_VISIBLE, 100, 50, 40, 30, main,
                            reinterpret_cast<HMENU>(7), nullptr, nullptr);
    tbh::Pump();
  }
  ~Windows() { DestroyWindow(main); }
};

void Fill(HDC hdc, int l, int t, int r, int b, COLORREF c) {
  HBRUSH br = CreateSolidBrush(c);
  RECT rc{l, t, r, b};
  FillRect(hdc, &rc, br);
  DeleteObject(br);
}

}  // namespace

TEST(GdiWindowDc, ChildDcDrawsAtTheChildsOriginInsideIt) {
  Windows w;
  HDC hdc = GetDC(w.child);
  Fill(hdc, -10, -10, 1000, 1000, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(hdc, 40, 0), CLR_INVALID) << "outside the child";
  ReleaseDC(w.child, hdc);
  EXPECT_EQ(tbh::Pixel(100, 50), 0xFF0000u);
  EXPECT_EQ(tbh::Pixel(139, 79), 0xFF0000u);
  EXPECT_EQ(tbh::Pixel(99, 50), 0u);
  EXPECT_EQ(tbh::Pixel(140, 79), 0u);
  EXPECT_EQ(tbh::Pixel(139, 80), 0u);
}

TEST(GdiWindowDc, PageTransferThroughTheMainWindow) {
  // The animations draw the page with a window DC of the main window, at (70, 70).
  Windows w;
  gdit::Dib page(660, 460, 8, false);
  page.SetColour(1, RGB(10, 20, 30));
  page.SetColour(2, RGB(200, 100, 50));
  for (int y = 0; y < 460; ++y)
    for (int x = 0; x < 660; ++x) page.Set(x, y, (x + y) % 2 ? 1 : 2);
  HDC hdc = GetDC(w.main);
  EXPECT_EQ(StretchDIBits(hdc, 70, 70, 660, 460, 0, 0, 660, 460, page.bits.data(), page.bmi(),
                          DIB_RGB_COLORS, SRCCOPY),
            460);
  ReleaseDC(w.main, hdc);
  EXPECT_EQ(tbh::Pixel(70, 70), 0xC86432u);
  EXPECT_EQ(tbh::Pixel(71, 70), 0x0A141Eu);
  EXPECT_EQ(tbh::Pixel(729, 529), 0xC86432u);
  EXPECT_EQ(tbh::Pixel(730, 529), 0u);
  EXPECT_EQ(tbh::Pixel(69, 70), 0u);
}

TEST(GdiWindowDc, ScreenDcReadsWhatWindowsShowed) {
  Windows w;
  HDC child = GetDC(w.child);
  Fill(child, 0, 0, 40, 30, RGB(0, 0, 255));
  ReleaseDC(w.child, child);
  // GetDC(NULL) covers the whole screen: copy the child's square from it into memory.
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 800);
  gdit::MemDc m(4, 4, RGB(1, 1, 1));
  EXPECT_TRUE(BitBlt(m.dc, 0, 0, 4, 4, screen, 98, 48, SRCCOPY));
  EXPECT_EQ(m.At(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(m.At(2, 2), RGB(0, 0, 255));
  // A compatible bitmap of the screen DC is a colour one.
  HBITMAP bm = CreateCompatibleBitmap(screen, 5, 5);
  BITMAP info{};
  GetObjectA(bm, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 32);
  DeleteObject(bm);
  ReleaseDC(nullptr, screen);
  // Reading through the child's DC counts from the child's corner.
  child = GetDC(w.child);
  EXPECT_TRUE(BitBlt(m.dc, 0, 0, 4, 4, child, 0, 0, SRCCOPY));
  EXPECT_EQ(m.At(0, 0), RGB(0, 0, 255));
  ReleaseDC(w.child, child);
}

TEST(GdiWindowDc, DrawingOnAWindowReachesTheDisplay) {
  Windows w;
  tbh::Advance(50);
  int before = tbh::PresentCount();
  gdit::MemDc off(800, 600, RGB(0, 128, 0));
  EXPECT_EQ(tbh::PresentCount(), before) << "memory drawing is not shown";
  HDC hdc = GetDC(w.main);
  EXPECT_TRUE(BitBlt(hdc, 0, 0, 800, 600, off.dc, 0, 0, SRCCOPY));
  ReleaseDC(w.main, hdc);
  tbh::Advance(50);
  hdc = GetDC(w.main);
  Fill(hdc, 0, 0, 10, 10, RGB(255, 255, 255));
  ReleaseDC(w.main, hdc);
  tbh::Pump();
  EXPECT_GT(tbh::PresentCount(), before);
  EXPECT_EQ(tbh::Pixel(400, 300), 0x008000u);
}

TEST(GdiWindowDc, DcOfADestroyedWindowDrawsNothing) {
  Windows w;
  HDC hdc = GetDC(w.child);
  DestroyWindow(w.child);
  tbh::Pump();
  Fill(hdc, 0, 0, 40, 30, RGB(255, 255, 0));
  EXPECT_EQ(tbh::Pixel(110, 60), 0u);
  ReleaseDC(w.child, hdc);
}
