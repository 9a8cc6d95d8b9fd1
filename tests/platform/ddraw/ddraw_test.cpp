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

}  // namespace
