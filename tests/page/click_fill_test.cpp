// A click into the page, through the whole program: what it paints, plays and shows.
#include <gtest/gtest.h>

#include "page/animation.h"
#include "page/animation_lock.h"
#include "page/picker.h"
#include "program_fixture.h"

namespace {

using ClickFillTest = ProgramTest;

TEST_F(ClickFillTest, PaintsTheRegionWithSoundsAndGivesTheCursorBack) {
  int x = 0, y = 0;
  ASSERT_TRUE(FindRegion(8000, 1 << 30, &x, &y));  // long enough for frames and the loop
  const std::vector<uint8_t> expected =
      ReferenceFill(Page(), PageWidth(), PageHeight(), x, y, static_cast<uint8_t>(nColour));
  const int presentsBefore = tbh::PresentCount();
  bool waitCursorThroughout = true, disabledThroughout = true;
  int reads = 0;
  tbh::OnClockRead([&](uint32_t) {
    if (!bAnimating) return;
    reads++;
    waitCursorThroughout &= hcurCurrent == hcurWait;
    disabledThroughout &= !IsWindowEnabled(hwndMain);
  });
  tbh::Click(70 + x, 70 + y);
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::OnClockRead(nullptr);

  EXPECT_EQ(expected, Page());
  EXPECT_GT(reads, 8000);
  EXPECT_TRUE(waitCursorThroughout);
  EXPECT_TRUE(disabledThroughout);
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
  EXPECT_EQ(0, bPageClear);
  EXPECT_EQ("EditCursor", tbh::CurrentCursorName());
  EXPECT_EQ(Rgb(nColour), tbh::Pixel(70 + x, 70 + y));
  EXPECT_GE(nFramesDrawn, 4);
  EXPECT_GE(tbh::PresentCount() - presentsBefore, 2);
  // A start sound from the bag, the loop once a frame came after 450 ms, and silence.
  const std::vector<int> sounds = Sounds();
  ASSERT_EQ(3u, sounds.size());
  EXPECT_GE(sounds[0], FILL_START_FIRST);
  EXPECT_LE(sounds[0], FILL_START_LAST);
  EXPECT_EQ(1000 + FILL_LOOP_SOUND, sounds[1]);
  EXPECT_EQ(0, sounds[2]);
}

TEST_F(ClickFillTest, AShortFillLeavesItsStartSoundPlaying) {
  int x = 0, y = 0;
  ASSERT_TRUE(FindRegion(50, 2500, &x, &y));
  tbh::Click(70 + x, 70 + y);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(1, nFramesDrawn);
  const std::vector<int> sounds = Sounds();
  ASSERT_EQ(1u, sounds.size());
  EXPECT_GE(sounds[0], FILL_START_FIRST);
  EXPECT_LE(sounds[0], FILL_START_LAST);
  EXPECT_EQ(nColour, *PagePixel(x, y));
}

// The fill draws the whole page for each frame; the display is handed only what changed,
// so a small region's fill costs the same on a screen of any size.
TEST_F(ClickFillTest, TheDisplayIsHandedOnlyTheRegionAFillChanged) {
  int x = 0, y = 0;
  ASSERT_TRUE(FindRegion(50, 2500, &x, &y));
  const std::vector<uint8_t> before = Page();
  tbh::TakePresentedArea();
  tbh::Click(70 + x, 70 + y);
  ASSERT_TRUE(tbh::WaitIdle());
  const std::vector<uint8_t> after = Page();
  RECT changed{PageWidth(), PageHeight(), 0, 0};
  for (int i = 0; i < PageWidth() * PageHeight(); i++) {
    if (before[i] == after[i]) continue;
    const int px = i % PageWidth(), py = i / PageWidth();
    changed = RECT{std::min<LONG>(changed.left, px), std::min<LONG>(changed.top, py),
                   std::max<LONG>(changed.right, px + 1), std::max<LONG>(changed.bottom, py + 1)};
  }
  ASSERT_LT(changed.left, changed.right) << "the fill changed the page";
  const RECT shown = tbh::TakePresentedArea();
  EXPECT_EQ(70 + changed.left, shown.left);
  EXPECT_EQ(70 + changed.top, shown.top);
  EXPECT_EQ(70 + changed.right, shown.right);
  EXPECT_EQ(70 + changed.bottom, shown.bottom);
}

// Clicks on a line, outside the page or on the colour already there: nothing at all.
TEST_F(ClickFillTest, ClicksWithNothingToFillDoNothing) {
  int x = 0, y = 0;
  ASSERT_TRUE(FindRegion(50, 20000, &x, &y));
  tbh::Click(70 + x, 70 + y);  // now this region has the current colour
  ASSERT_TRUE(tbh::WaitIdle());
  int lx = -1, ly = -1;
  for (int i = 0; i < PageWidth() * PageHeight() && lx < 0; i++)
    if (*PagePixel(i % PageWidth(), i / PageWidth()) == LINE_INDEX)
      lx = i % PageWidth(), ly = i / PageWidth();
  ASSERT_GE(lx, 0);
  const struct {
    const char *what;
    int sx, sy;
  } clicks[] = {
      {"a line", 70 + lx, 70 + ly},  {"the current colour", 70 + x, 70 + y},
      {"left of the page", 69, 300}, {"right of the page", 70 + PageWidth(), 300},
      {"above the page", 300, 69},   {"below the page", 300, 70 + PageHeight()},
  };
  tbh::MoveMouse(400, 300);
  ASSERT_TRUE(tbh::WaitIdle());
  for (const auto &c : clicks) {
    SCOPED_TRACE(c.what);
    bPageClear = 1;  // a click that does nothing leaves it as it is
    const std::vector<uint8_t> before = Page();
    tbh::ClearSoundEvents();
    const int frames = nFramesDrawn;
    bool waitCursorShown = false;
    tbh::OnClockRead([&](uint32_t) { waitCursorShown |= hcurCurrent == hcurWait; });
    tbh::MouseDown(c.sx, c.sy);
    ASSERT_TRUE(tbh::WaitIdle());
    tbh::OnClockRead(nullptr);
    tbh::MouseUp(c.sx, c.sy);
    ASSERT_TRUE(tbh::WaitIdle());
    EXPECT_EQ(before, Page());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(waitCursorShown);
    EXPECT_EQ(frames, nFramesDrawn);
    EXPECT_EQ(1, bPageClear);
  }
}

}  // namespace
