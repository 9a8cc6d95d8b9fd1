// Clear through the whole program: the wipe, its sounds, and the page-clear flag that travels
// with the page file.
#include <gtest/gtest.h>

#include "page/animation.h"
#include "page/page_list.h"
#include "page/wipe.h"
#include "program_fixture.h"

namespace {

using ClearTest = ProgramTest;

// The Clear button, then the mouse back over the page (and with it the keyboard focus).
void PressClear() {
  tbh::Click(403 + 39, 12 + 22);
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::MoveMouse(400, 300);
  ASSERT_TRUE(tbh::WaitIdle());
}

TEST_F(ClearTest, WipesOnceWithSoundsAndNotAgainUntilAFill) {
  int x = 0, y = 0;
  ASSERT_TRUE(FindRegion(50, 20000, &x, &y));
  tbh::Click(70 + x, 70 + y);
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_EQ(0, bPageClear);
  tbh::ClearSoundEvents();

  PressClear();
  EXPECT_EQ(1, bPageClear);
  for (uint8_t p : Page()) ASSERT_TRUE(p == LINE_INDEX || p == BLANK_INDEX);
  EXPECT_EQ(Rgb(BLANK_INDEX), tbh::Pixel(70 + x, 70 + y));
  EXPECT_EQ(95, nFramesDrawn);                              // 660 x 460
  EXPECT_EQ(std::vector<int>{WIPE_START_SOUND}, Sounds());  // 95 frames take under 450 ms

  // The key does the same, and the cursor is the page's again afterwards.
  ASSERT_TRUE(FindRegion(50, 20000, &x, &y));
  tbh::Click(70 + x, 70 + y);
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_EQ(0, bPageClear);
  tbh::TypeChar('c');
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(1, bPageClear);
  EXPECT_EQ(Rgb(BLANK_INDEX), tbh::Pixel(70 + x, 70 + y));
  EXPECT_EQ("EditCursor", tbh::CurrentCursorName());

  // Again: nothing, not even the wait cursor.
  tbh::ClearSoundEvents();
  bool waitCursorShown = false;
  tbh::OnClockRead([&](uint32_t) { waitCursorShown |= hcurCurrent == hcurWait; });
  PressClear();
  tbh::TypeChar('c');
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::OnClockRead(nullptr);
  EXPECT_FALSE(waitCursorShown);
  EXPECT_TRUE(Sounds().empty());

  // Saved and loaded again with the page: still clear.
  const int page = nPage;
  tbh::PressKey(VK_NEXT);
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_NE(page, nPage);
  tbh::PressKey(VK_PRIOR);
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_EQ(page, nPage);
  EXPECT_EQ(1, bPageClear);
  tbh::ClearSoundEvents();
  PressClear();
  EXPECT_TRUE(Sounds().empty());

  // A fill makes the next Clear work again.
  tbh::Click(70 + x, 70 + y);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(0, bPageClear);
  tbh::ClearSoundEvents();
  PressClear();
  EXPECT_EQ(1, bPageClear);
  EXPECT_EQ(std::vector<int>{WIPE_START_SOUND}, Sounds());
}

// A fresh page, never painted, is wiped all the same; a slow wipe switches to its loop.
TEST_F(ClearTest, ALongWipeLoopsItsSoundAndStopsIt) {
  ASSERT_EQ(0, bPageClear);
  tbh::SetReadStep(10);
  PressClear();
  tbh::SetReadStep(1);
  EXPECT_EQ(1, bPageClear);
  EXPECT_EQ((std::vector<int>{WIPE_START_SOUND, 1000 + WIPE_LOOP_SOUND, 0}), Sounds());
}

}  // namespace
