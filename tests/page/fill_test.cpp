// The flood fill's work and animation, driven in the test's own thread on a test page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/base/globals.h"
#include "harness/harness.h"
#include "harness/sound_log.h"
#include "page/animation.h"
#include "page/fill.h"
#include "page_fixture.h"
#include "sound/sound_effects.h"

namespace {

class FillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tbh::Reset();
    hInst = GetModuleHandleA(nullptr);
    LoadSoundEffects(hInst);
  }
  void TearDown() override { tbh::OnClockRead(nullptr); }
};

struct RegionCase {
  const char *name;
  std::vector<std::string> rows;
  int x, y;
  uint8_t colour;
};

// Lines stop the fill, so do pixels that already have the new colour ('c' below is colour 3);
// every other colour, the black paint 'K' too, is painted over.
const RegionCase kRegions[] = {
    {"enclosed region with paint in it",
     {"..#.....", ".#.ab.#.", "#.bKa..#", ".#....#.", "..####.."},
     3,
     2,
     7},
    {"pixels of the new colour are barriers",
     {"....c...", "....c...", "cccccaaa", "....c..."},
     1,
     1,
     3},
    {"region along all four page edges",
     {"........", ".######.", ".#....#.", ".######.", "........"},
     7,
     4,
     12},
    {"single pixel between lines and the edge", {".#..", "#...", "...."}, 0, 0, 200},
    {"black paint is not a line", {"KKKK", "K#KK", "KKK#"}, 0, 0, 224},
};

TEST_F(FillTest, PaintsExactlyTheFourNeighbourRegion) {
  for (const RegionCase &c : kRegions) {
    SCOPED_TRACE(c.name);
    TestPage page(c.rows);
    std::vector<uint8_t> expected =
        ReferenceFill(page.TopDown(), page.W(), page.H(), c.x, c.y, c.colour);
    FloodFill(c.x, c.y, c.colour);
    EXPECT_EQ(expected, page.TopDown());
  }
}

TEST_F(FillTest, RealPageRegionsMatchTheReferenceFill) {
  const std::string path = std::string(TB_GEN_DIR) + "/pages/BAT.TB3";
  TestPage page(660, 460);  // room for the page; LoadPage brings the page's own size
  ASSERT_EQ(1, LoadPage(path.c_str())) << path;
  const int w = PageWidth(), h = PageHeight();
  std::vector<uint8_t> buffer(lpDib, lpDib + w * h);
  lpDib = buffer.data();  // exactly the page's size: the leak and bounds checker sees overruns
  int fills = 0;
  for (int i = 0; i < w * h && fills < 6; i += 15013) {
    int x = i % w, y = i / w;
    uint8_t colour = static_cast<uint8_t>(1 + (fills * 37) % 224);
    uint8_t p = *PagePixel(x, y);
    if (p == LINE_INDEX || p == colour) continue;
    std::vector<uint8_t> before;
    for (int yy = 0; yy < h; yy++)
      for (int xx = 0; xx < w; xx++) before.push_back(*PagePixel(xx, yy));
    int painted = 0;
    std::vector<uint8_t> expected = ReferenceFill(before, w, h, x, y, colour, &painted);
    FloodFill(x, y, colour);
    std::vector<uint8_t> after;
    for (int yy = 0; yy < h; yy++)
      for (int xx = 0; xx < w; xx++) after.push_back(*PagePixel(xx, yy));
    ASSERT_EQ(expected, after) << "fill " << fills << " from " << x << "," << y;
    EXPECT_GT(painted, 0);
    fills++;
  }
  EXPECT_GE(fills, 4);
}

// The fill reads the clock once at the start and once per processed point; a frame drawn
// after point p is first seen by the read of point p + 1. Frames not seen by a read came after
// the last point.
struct FrameWatch {
  int reads = 0, seen = 0;
  std::vector<int> framesAfterPoint;
  void Install() {
    tbh::OnClockRead([this](uint32_t) {
      reads++;
      Note(reads - 2);
    });
  }
  void Finish(int points) {
    tbh::OnClockRead(nullptr);
    Note(points);
  }
  void Note(int point) {
    for (; seen < nFramesDrawn; seen++) framesAfterPoint.push_back(point);
  }
};

// A page 100 pixels wide whose only region is its first n pixels in reading order.
void RegionOf(TestPage &page, int n) {
  for (int i = 0; i < page.W() * page.H(); i++)
    page.Set(i % page.W(), i / page.W(), i < n ? BLANK_INDEX : LINE_INDEX);
}

TEST_F(FillTest, DrawsAFrameEvery2501PointsAndAFinalFrame) {
  struct {
    int points;
    std::vector<int> frames;  // the points after which frames come, the final one last
  } cases[] = {
      {1, {1}},
      {2500, {2500}},
      {2501, {2501, 2501}},
      {2502, {2501, 2502}},
      {7503, {2501, 5002, 7503, 7503}},
      {10000, {2501, 5002, 7503, 10000}},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " points");
    TestPage page(100, c.points / 100 + 2);
    RegionOf(page, c.points);
    FrameWatch watch;
    watch.Install();
    FloodFill(0, 0, 5);
    watch.Finish(c.points);
    EXPECT_EQ(c.frames, watch.framesAfterPoint);
    EXPECT_EQ(static_cast<int>(c.frames.size()), nFramesDrawn);
    EXPECT_EQ(c.points, page.Count(5));
  }
}

// Breadth first with the neighbours taken up, down, left, right: at the first frame the paint
// is a diamond round the seed, cut off by a line.
TEST_F(FillTest, SpreadsAsADiamondCutOffByLines) {
  TestPage page(204, 201);
  for (int y = 0; y < 201; y++) page.Set(120, y, LINE_INDEX);
  std::vector<uint8_t> firstFrame;
  tbh::OnClockRead([&](uint32_t) {
    if (nFramesDrawn == 1 && firstFrame.empty()) firstFrame = page.TopDown();
  });
  FloodFill(100, 100, 9);
  tbh::OnClockRead(nullptr);
  ASSERT_FALSE(firstFrame.empty());
  // Left of the line the distance in the region is the plain four-neighbour distance. The
  // paint at the first frame covers every pixel up to some distance d and nothing beyond
  // d + 1: a diamond. About 2501 points lie within d.
  auto distance = [](int x, int y) { return std::abs(x - 100) + std::abs(y - 100); };
  int d = 1000;
  for (int y = 0; y < 201; y++)
    for (int x = 0; x < 120; x++)
      if (firstFrame[y * 204 + x] != 9) d = std::min(d, distance(x, y) - 1);
  EXPECT_GE(d, 36);
  EXPECT_LE(d, 39);
  for (int y = 0; y < 201; y++)
    for (int x = 0; x < 204; x++) {
      uint8_t p = firstFrame[y * 204 + x];
      if (x == 120) {
        ASSERT_EQ(LINE_INDEX, p);
      } else if (x > 120 || distance(x, y) > d + 1) {
        ASSERT_EQ(BLANK_INDEX, p) << x << "," << y;
      }
    }
  EXPECT_EQ(120 * 201, page.Count(9));  // the whole left part in the end, nothing beyond
}

TEST_F(FillTest, NeverDrawsTwoFramesInOneTick) {
  TestPage page(152, 100);  // 15200 points: 6 frames inside the loop, then the final one
  tbh::SetReadStep(0);
  int reads = 0;
  std::vector<DWORD> frameTicks(7);
  tbh::OnClockRead([&](uint32_t) {
    // The clock stands still except for one step every 4000 reads, so two frames would fall
    // into one tick unless the fill waits for the next.
    if (++reads % 4000 == 0) tbh::Advance(1);
    if (nFramesDrawn >= 1 && nFramesDrawn <= 6) frameTicks[nFramesDrawn] = dwFrameTick;
  });
  FloodFill(0, 0, 3);
  tbh::OnClockRead(nullptr);
  EXPECT_EQ(7, nFramesDrawn);
  for (int k = 2; k <= 6; k++) EXPECT_LT(frameTicks[k - 1], frameTicks[k]) << "frame " << k;
}

// Only the wait for the next frame's tick is a busy wait the layer sleeps through on the
// desktop; the points in between, each followed by a PeekMessage, are the fill's work.
TEST_F(FillTest, OnlyItsWaitsForTheNextTickAreTakenForBusyWaits) {
  TestPage page(152, 100);  // 15200 points: 6 frames inside the loop, then the final one
  tbh::SetReadStep(0);
  int reads = 0;
  tbh::OnClockRead([&](uint32_t) {
    if (++reads % 2600 == 0) tbh::Advance(1);  // about a hundred reads' wait per frame
  });
  FloodFill(0, 0, 3);
  tbh::OnClockRead(nullptr);
  EXPECT_EQ(7, nFramesDrawn);
  EXPECT_GT(tbh::TickWaits(), 0) << "busy waits in the 6 frame waits";
  // Taking the reads of the 15200 points for waits would make some 1900.
  EXPECT_LT(tbh::TickWaits(), 6 * 100 / 8 + 6) << "busy waits in the 6 frame waits";
}

// The clock moves 1 ms every 25 points, so frame k comes at about 100k ms: the first frame
// later than 450 ms after the start, frame 5, switches to the loop sound.
TEST_F(FillTest, LoopsItsSoundFromTheFirstFrameAfter450msAndStopsItAtTheEnd) {
  TestPage page(152, 100);
  tbh::SetReadStep(0);
  int reads = 0, loopFrame = 0;
  tbh::OnClockRead([&](uint32_t) {
    if (++reads % 25 == 0) tbh::Advance(1);
    if (bLoopSound && loopFrame == 0) loopFrame = nFramesDrawn;
  });
  const uint32_t start = tbh::Now();
  tbh::ClearSoundEvents();
  FloodFill(0, 0, 3);
  tbh::OnClockRead(nullptr);
  EXPECT_EQ(5, loopFrame);
  const std::vector<tbh::SoundEvent> events = tbh::SoundEvents();
  ASSERT_EQ(3u, events.size());
  EXPECT_EQ(tbh::SoundKind::Play, events[0].kind);
  EXPECT_EQ(tbh::SoundKind::Loop, events[1].kind);
  EXPECT_EQ(lpSoundData[FILL_LOOP_SOUND], events[1].image);
  EXPECT_GT(events[1].tick, start + LOOP_SOUND_DELAY_MS);
  EXPECT_LT(events[1].tick, start + LOOP_SOUND_DELAY_MS + 110);
  EXPECT_EQ(tbh::SoundKind::Stop, events[2].kind);
  EXPECT_EQ(7, nFramesDrawn);
}

}  // namespace
