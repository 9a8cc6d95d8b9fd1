// The clear wipe's work and animation, driven in the test's own thread on a test page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "page/animation.h"
#include "page/fill.h"
#include "page/gmem.h"
#include "page/wipe.h"
#include "page_fixture.h"

namespace {

class WipeTest : public ::testing::Test {
 protected:
  void SetUp() override { tbh::Reset(); }
  void TearDown() override { tbh::OnClockRead(nullptr); }
};

TEST_F(WipeTest, LeavesOnlyLinesAndBlank) {
  TestPage page(660, 460);
  uint32_t seed = 12345;
  for (int y = 0; y < 460; y++)
    for (int x = 0; x < 660; x++) {
      seed = seed * 1103515245u + 12345u;
      page.Set(x, y, static_cast<uint8_t>(seed >> 24));  // every index, lines among them
    }
  const std::vector<uint8_t> before = page.TopDown();
  ClearWipe();
  const std::vector<uint8_t> after = page.TopDown();
  for (size_t i = 0; i < after.size(); i++)
    ASSERT_EQ(before[i] == LINE_INDEX ? LINE_INDEX : BLANK_INDEX, after[i]) << "pixel " << i;
  for (int i = 0; i < 660 * 460; i++) ASSERT_EQ(225, lpDibClear[i]) << "mask byte " << i;
}

// The wave passes through lines; a page smaller than the start point starts from its centre.
TEST_F(WipeTest, SweepsThroughLinesOnPagesOfAnySize) {
  const struct {
    int w, h;
  } sizes[] = {{660, 460}, {332, 232}, {328, 228}, {200, 460}, {660, 100}, {8, 3}, {4, 1}};
  for (auto s : sizes) {
    SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
    TestPage page(s.w, s.h, 17);
    for (int y = 0; y < s.h; y++) page.Set(s.w / 3, y, LINE_INDEX);  // a wall top to bottom
    for (int x = 0; x < s.w; x++) page.Set(x, s.h / 2, LINE_INDEX);  // and across
    ClearWipe();
    EXPECT_EQ(0, page.Count(17));
    EXPECT_EQ(s.w + s.h - 1, page.Count(LINE_INDEX));
  }
}

// The wipe reads the clock for each frame once its points are done, just before drawing it:
// the page at the last read while k - 1 frames are drawn is what frame k shows.
TEST_F(WipeTest, EachFrameAddsSixRingsAndA660By460PageTakes95Frames) {
  TestPage page(660, 460, 1);
  std::vector<std::vector<uint8_t>> frames(94);
  tbh::OnClockRead([&](uint32_t) {
    if (nFramesDrawn < 94) frames[nFramesDrawn] = page.TopDown();
  });
  ClearWipe();
  tbh::OnClockRead(nullptr);
  EXPECT_EQ(95, nFramesDrawn);
  auto wiped = [&](const std::vector<uint8_t> &f, int x, int y) { return f[y * 660 + x] == 225; };
  for (int k = 1; k <= 94; k++) {
    const std::vector<uint8_t> &f = frames[k - 1];
    SCOPED_TRACE(testing::Message() << "frame " << k);
    if (230 + 6 * k <= 459) {
      // The frame ends at the point 6k below the start; its own neighbours are reached.
      int y = 230 + 6 * k;
      EXPECT_TRUE(wiped(f, 330, y + 1));
      if (y + 2 <= 459) {
        EXPECT_FALSE(wiped(f, 330, y + 2));
      }
      int top = 230 - 6 * k;  // the diamond's top corner, and nothing two rows beyond it
      if (top >= 0) {
        EXPECT_TRUE(wiped(f, 330, top));
      }
      if (top - 2 >= 0) {
        EXPECT_FALSE(wiped(f, 330, top - 2));
      }
    } else if (101 + 6 * k + 2 <= 659) {
      // Then along the bottom row, six columns further right each frame.
      int x = 101 + 6 * k;
      EXPECT_TRUE(wiped(f, x + 1, 459));
      EXPECT_FALSE(wiped(f, x + 2, 459));
    }
  }
  EXPECT_EQ(0, page.Count(1));
}

TEST_F(WipeTest, StartsTheLoopSoundAfter450msAtAFrameAndNeverTwoFramesInATick) {
  TestPage page(660, 460, 1);
  tbh::SetReadStep(10);  // a frame every 10 ms
  std::vector<DWORD> frameTicks(95);
  int loopFrame = 0;
  bool first = true;
  DWORD start = 0;
  tbh::OnClockRead([&](uint32_t now) {
    if (first) start = now, first = false;
    if (nFramesDrawn >= 1 && nFramesDrawn <= 93) frameTicks[nFramesDrawn] = dwFrameTick;
    if (bLoopSound && loopFrame == 0) loopFrame = nFramesDrawn;
  });
  ClearWipe();
  tbh::OnClockRead(nullptr);
  EXPECT_EQ(start + LOOP_SOUND_DELAY_MS, dwLoopSoundDue);
  // Frame k is drawn at start + 10k: the first later than 450 ms is frame 46.
  EXPECT_EQ(46, loopFrame);
  EXPECT_EQ(start + 460, frameTicks[46]);
  for (int k = 2; k <= 93; k++) ASSERT_LT(frameTicks[k - 1], frameTicks[k]) << "frame " << k;
  EXPECT_EQ(1, bLoopSound);
}

}  // namespace
