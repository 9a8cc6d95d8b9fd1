// Drawings of every kind a parent brings, made at test time, turned into pages: the regions
// a child can fill, none leaking into another, and the ones that must be refused.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/scratch_files.h"
#include "sample_drawings.h"
#include "tools/page_maker/make_page.h"

namespace {

using pagemaker::ColouringPage;

struct DrawingCase {
  const char *name;
  std::function<std::string()> draw;
  double w, h;  // the drawing's size, for placing its points on the page
  int minRegions, maxRegions;
  // Points of the drawing that lie in different regions of it: each must be in a region of
  // its own on the page, or a gap leaked.
  std::vector<std::pair<double, double>> apart;
};

void PrintTo(const DrawingCase &c, std::ostream *os) { *os << c.name; }

const DrawingCase kDrawings[] = {
    {"CircleWithTwoPixelGap",
     [] { return CircleWithGap(2); },
     660,
     460,
     3,
     3,
     {{330, 120}, {330, 340}, {20, 20}}},
    {"CircleWithThreePixelGap",
     [] { return CircleWithGap(3); },
     660,
     460,
     3,
     3,
     {{330, 120}, {330, 340}, {20, 20}}},
    // Wider than a gap: the top half and the outside are one region, too few for a page.
    {"CircleWithSixPixelGapIsOpen", [] { return CircleWithGap(6); }, 660, 460, 2, 2, {}},
    {"ThinLinesAtHalfSize",
     ThinLines,
     1320,
     920,
     11,
     11,
     {{50, 50},
      {300, 150},
      {300, 300},
      {660, 220},
      {1000, 220},
      {300, 460},
      {660, 460},
      {1000, 460},
      {300, 700},
      {660, 700},
      {1000, 700}}},
    {"PencilScanWithNoise",
     PencilScan,
     1000,
     700,
     5,
     5,
     {{50, 50}, {620, 500}, {500, 250}, {500, 520}, {385, 390}}},
    {"SvgDrawing",
     SvgDrawing,
     400,
     300,
     5,
     5,
     {{5, 5}, {200, 40}, {120, 150}, {250, 150}, {310, 150}}},
    // Without the line carried across the margins, sky and ground would meet beside the sheet.
    {"LineToTheSheetsEdgeGoesOnToThePagesEdge",
     GroundToTheEdges,
     500,
     460,
     3,
     3,
     {{20, 20}, {20, 400}, {250, 130}}},
#ifdef TB_PAGE_MAKER_EXIF
    // A photo taken with the camera turned comes out upright: the ground below the sky.
    {"PhotoTurnedHalfWay",
     [] { return TurnedPhoto(3); },
     500,
     460,
     3,
     3,
     {{20, 20}, {20, 400}, {250, 130}}},
    {"PhotoTurnedAQuarterClockwise",
     [] { return TurnedPhoto(6); },
     500,
     460,
     3,
     3,
     {{20, 20}, {20, 400}, {250, 130}}},
    {"PhotoTurnedAQuarterCounterClockwise",
     [] { return TurnedPhoto(8); },
     500,
     460,
     3,
     3,
     {{20, 20}, {20, 400}, {250, 130}}},
#endif
#ifdef TB_PAGE_MAKER_PDF
    {"PdfFirstPageOnly", TwoPagePdf, 300, 200, 3, 3, {{5, 5}, {80, 100}, {220, 100}}},
#endif
    {"PhotoIsTooManyRegions", PhotoLike, 640, 480, pagemaker::kMaxRegions + 1, 1 << 30, {}},
};

class Drawing : public ::testing::TestWithParam<DrawingCase> {
 protected:
  ktest::ScratchDir dir_{"tb-drawing"};
};

// A line pixel with paper on both sides across it would be a line one pixel wide.
int ThinLinePixels(const ColouringPage &page) {
  const int w = page.lines.width, h = page.lines.height;
  auto paper = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && !page.lines.line[y * w + x];
  };
  int thin = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (!paper(x, y) &&
          ((paper(x - 1, y) && paper(x + 1, y)) || (paper(x, y - 1) && paper(x, y + 1))))
        thin++;
  return thin;
}

TEST_P(Drawing, GivesItsRegionsEachClosedWithLinesTwoPixelsWide) {
  const DrawingCase &c = GetParam();
  const std::string file = c.draw();
  int threshold = 0;
  std::string why;
  const std::optional<ColouringPage> page = pagemaker::PageFromDrawing(file, threshold, why);
  ASSERT_TRUE(page) << file << " is read: " << why;
  const int count = static_cast<int>(page->regions.size());
  EXPECT_GE(count, c.minRegions) << "regions of " << file;
  EXPECT_LE(count, c.maxRegions) << "regions of " << file;
  EXPECT_EQ(0, ThinLinePixels(*page)) << "line pixels with paper on both sides, in " << file;

  std::set<int> seen;
  for (auto [x, y] : c.apart) {
    const PagePoint p = OnPage(x, y, c.w, c.h);
    const int label = page->components.label[p.y * pagemaker::kPageWidth + p.x];
    EXPECT_NE(0, label) << "drawing point " << x << ", " << y << " (page " << p.x << ", " << p.y
                        << ") is in a region";
    EXPECT_TRUE(seen.insert(label).second || label == 0)
        << "drawing point " << x << ", " << y << " shares its region with another: a leak";
  }
  for (const pagemaker::Region &r : page->regions)
    EXPECT_GE(r.pixels, pagemaker::kMinRegionPixels) << "region at " << r.x << ", " << r.y;
}

INSTANTIATE_TEST_SUITE_P(PageMaker, Drawing, ::testing::ValuesIn(kDrawings),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
