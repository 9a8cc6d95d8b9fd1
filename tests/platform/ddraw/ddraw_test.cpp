// The display mode through DirectDraw: set only as the program asks for it, refused by a
// machine that cannot, given back when the object goes.
#include <gtest/gtest.h>

#include "common/test_window.h"
#include "harness/harness.h"
#include "winapi.h"

namespace {

// An 800 x 600 pop-up, shown if asked.
HWND MakeWindow(bool show) {
  RegisterTestClass("DdTest", DefWindowProcA);
  HWND w = MakeTestPopup("DdTest", "top");
  if (w && show) ShowWindow(w, SW_SHOWNORMAL);
  return w;
}

TEST(Display, ModeIsSetOnlyFor800x600x32WithExclusiveAccessAndRestored) {
  tbh::Reset();
  HWND w = MakeWindow(false);
  LPDIRECTDRAW dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  ASSERT_NE(dd, nullptr);
  EXPECT_TRUE(FAILED(dd->SetDisplayMode(800, 600, 32))) << "no cooperative level yet";
  ASSERT_EQ(dd->SetCooperativeLevel(w, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  EXPECT_TRUE(FAILED(dd->SetDisplayMode(640, 480, 32)));
  EXPECT_TRUE(FAILED(dd->SetDisplayMode(800, 600, 16)));
  EXPECT_FALSE(tbh::DisplayModeSet());
  EXPECT_EQ(dd->SetDisplayMode(800, 600, 32), DD_OK);
  EXPECT_TRUE(tbh::DisplayModeSet());
  EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
  EXPECT_FALSE(tbh::DisplayModeSet());
  EXPECT_EQ(dd->SetDisplayMode(800, 600, 32), DD_OK);
  EXPECT_EQ(dd->Release(), 0u);
  EXPECT_FALSE(tbh::DisplayModeSet()) << "releasing the object gives the mode back";
}

TEST(Display, AMachineThatRefusesTheMode) {
  tbh::Reset();
  tbh::SetDisplayModeAllowed(false);
  HWND w = MakeWindow(true);
  LPDIRECTDRAW dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  dd->SetCooperativeLevel(w, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  EXPECT_TRUE(FAILED(dd->SetDisplayMode(800, 600, 32)));
  EXPECT_FALSE(tbh::DisplayModeSet());
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 800);
  dd->Release();
}

// The black of a mode change goes out when the program pauses or idles, not at a clock read
// (the start-up logs the time right after it): the first present then costs the program
// nothing but part of its pause. What the program draws still goes out at a clock read.
TEST(Display, TheModesBlackGoesOutWhenTheProgramPausesAndDrawingAtAClockRead) {
  tbh::Reset();
  HWND w = MakeWindow(true);
  tbh::Pump();
  LPDIRECTDRAW dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(w, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  int before = tbh::PresentCount();
  ASSERT_EQ(dd->SetDisplayMode(800, 600, 32), DD_OK);
  for (int i = 0; i < 50; i++) timeGetTime();
  EXPECT_EQ(tbh::PresentCount(), before) << "clock reads alone";
  Sleep(10);
  EXPECT_EQ(tbh::PresentCount(), before + 1) << "the pause shows it";

  before = tbh::PresentCount();
  HDC hdc = GetDC(w);
  RECT r{0, 0, 10, 10};
  FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(w, hdc);
  for (int i = 0; i < 50 && tbh::PresentCount() == before; i++) timeGetTime();
  EXPECT_EQ(tbh::PresentCount(), before + 1) << "drawing, at a clock read";
  dd->Release();
}

}  // namespace
