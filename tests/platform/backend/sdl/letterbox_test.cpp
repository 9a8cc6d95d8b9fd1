// Where the frame sits in a larger window, and how pointer positions map back: a click on any
// frame pixel's place on the screen reaches that pixel (a colour button picks its colour).
#include "backend/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace {

using tbw::IRect;
using tbw::sdl::Letterbox;

TEST(Letterbox, KeepsTheAspectAndCentresBetweenBars) {
  struct Case {
    int ww, wh, x, y, w, h;
  } cases[] = {
      {800, 600, 0, 0, 800, 600},        // 1:1
      {1920, 1080, 240, 0, 1440, 1080},  // bars left and right
      {1024, 768, 0, 0, 1024, 768},      // same aspect, larger
      {1280, 1024, 0, 32, 1280, 960},    // bars above and below
  };
  for (const Case &c : cases) {
    const Letterbox b(c.ww, c.wh);
    EXPECT_EQ(c.x, b.x) << c.ww << "x" << c.wh;
    EXPECT_EQ(c.y, b.y) << c.ww << "x" << c.wh;
    EXPECT_EQ(c.w, b.w) << c.ww << "x" << c.wh;
    EXPECT_EQ(c.h, b.h) << c.ww << "x" << c.wh;
    EXPECT_EQ(c.w == 800 && c.h == 600, b.OneToOne());
    // The whole frame covers the whole box.
    const IRect all = b.ToWindow(IRect{0, 0, 800, 600});
    EXPECT_EQ(c.x, all.left);
    EXPECT_EQ(c.y, all.top);
    EXPECT_EQ(c.x + c.w, all.right);
    EXPECT_EQ(c.y + c.h, all.bottom);
  }
}

TEST(Letterbox, EveryWindowPixelOfAFramePixelMapsBackToIt) {
  for (auto [ww, wh] : {std::pair{1920, 1080}, std::pair{1280, 1024}, std::pair{800, 600}}) {
    const Letterbox b(ww, wh);
    for (int fx = 0; fx < 800; fx++) {
      const IRect r = b.ToWindow(IRect{fx, 0, fx + 1, 1});
      ASSERT_LT(r.left, r.right) << "column " << fx << " is shown at " << ww << "x" << wh;
      for (int wx = r.left; wx < r.right; wx++) {
        int x = wx, y = r.top;
        b.ToFrame(&x, &y);
        ASSERT_EQ(fx, x) << "window column " << wx << " at " << ww << "x" << wh;
        ASSERT_EQ(b.SourceColumn(wx - b.x), fx);
      }
    }
    for (int fy = 0; fy < 600; fy++) {
      const IRect r = b.ToWindow(IRect{0, fy, 1, fy + 1});
      ASSERT_LT(r.top, r.bottom) << "row " << fy;
      int x = r.left, y = r.bottom - 1;
      b.ToFrame(&x, &y);
      ASSERT_EQ(fy, y);
    }
  }
}

TEST(Letterbox, PointsOnTheBarsGoToTheNearestEdge) {
  const Letterbox b(1920, 1080);
  int x = 10, y = 500;
  b.ToFrame(&x, &y);
  EXPECT_EQ(0, x);
  x = 1915;
  b.ToFrame(&x, &y);
  EXPECT_EQ(799, x);
}

}  // namespace
