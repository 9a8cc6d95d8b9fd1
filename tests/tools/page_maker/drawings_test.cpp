// Drawings of every kind a parent brings, made at test time, turned into pages: the regions
// a child can fill, none leaking into another, and the ones that must be refused.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/scratch_files.h"
#include "photo_copies.h"
#include "sample_drawings.h"
#include "tools/page_maker/decoders.h"
#include "tools/page_maker/make_page.h"

namespace {

using pagemaker::ColouringPage;

struct DrawingCase {
  const char *name;
  std::function<std::string()> draw;
  int minRegions, maxRegions;
  // Points of the drawing that lie in different regions of it: each must be in a region of
  // its own on the page, or a gap leaked.
  std::vector<std::pair<double, double>> apart;
  int threshold = 0;  // as the parent gives it, 0 for the level chosen from the picture
};

void PrintTo(const DrawingCase &c, std::ostream *os) { *os << c.name; }

// Points of a vector drawing `w` x `h` units large, in the pixels it is drawn at.
std::vector<std::pair<double, double>> Drawn(std::vector<std::pair<double, double>> points,
                                             double w, double h) {
  int pw = 0, ph = 0;
  pagemaker::VectorRenderSize(w, h, pw, ph);
  for (auto &[x, y] : points) x *= pw / w, y *= ph / h;
  return points;
}

// The house as a phone or a scanner copies it.
std::string HouseCopy(const char *name, Light light, int jpeg = 0) {
  return Save(Photographed(House(), light, 1), name, jpeg);
}
// The house photographed lying on a dark table: its points move with the sheet.
constexpr int kTableBorder = 150;
std::vector<std::pair<double, double>> OnTablePoints() {
  std::vector<std::pair<double, double>> points;
  for (auto [x, y] : kHousePoints) points.push_back({x + kTableBorder, y + kTableBorder});
  return points;
}

const DrawingCase kDrawings[] = {
    {"CircleWithTwoPixelGap",
     [] { return CircleWithGap(2); },
     3,
     3,
     {{330, 120}, {330, 340}, {20, 20}}},
    {"CircleWithThreePixelGap",
     [] { return CircleWithGap(3); },
     3,
     3,
     {{330, 120}, {330, 340}, {20, 20}}},
    // Wider than a gap: the top half and the outside are one region, too few for a page.
    {"CircleWithSixPixelGapIsOpen", [] { return CircleWithGap(6); }, 2, 2, {}},
    {"ThinLinesAtHalfSize",
     ThinLines,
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
     5,
     5,
     {{50, 50}, {620, 500}, {500, 250}, {500, 520}, {385, 390}}},
    {"SvgDrawing", SvgDrawing, 5, 5,
     Drawn({{5, 5}, {200, 40}, {120, 150}, {250, 150}, {310, 150}}, 400, 300)},
    // The sheet's edge parts sky from ground: the drawing goes to the page's edges there.
    {"LineToTheSheetsEdgesGoesToThePagesEdges",
     GroundToTheEdges,
     3,
     3,
     {{20, 20}, {20, 400}, {250, 130}}},
    // A phone photo of a printed page gives the page its scan gives, whatever the light.
    {"HouseScanned", [] { return Save(House(), "house"); }, 6, 6, kHousePoints},
    {"HouseOnGreyPaper", [] { return HouseCopy("grey", {190}); }, 6, 6, kHousePoints},
    {"HouseInFadingLight",
     [] {
       return HouseCopy("fading", {230, 0.5});
     },
     6, 6, kHousePoints},
    {"HouseBlurred",
     [] {
       return HouseCopy("blurred", {230, 0, 2});
     },
     6, 6, kHousePoints},
    {"HouseGrainyJpeg",
     [] {
       return HouseCopy("grainy", {220, 0, 0, 8}, 60);
     },
     6, 6, kHousePoints},
    {"HousePhonePhoto",
     [] {
       return HouseCopy("phone", {200, 0.5, 2, 8}, 70);
     },
     6, 6, kHousePoints},
    // Grey paper under --threshold 200, as the README suggests for faint lines.
    {"HousePhonePhotoAtThreshold200",
     [] {
       return HouseCopy("phone", {200, 0.5, 2, 8}, 70);
     },
     6, 6, kHousePoints, 200},
    {"HouseOnATable",
     [] {
       return Save(OnTable(Photographed(House(), {220, 0.4, 1, 6}, 1), kTableBorder, 70), "table",
                   75);
     },
     6, 6, OnTablePoints()},
#ifdef TB_PAGE_MAKER_EXIF
    // A photo taken with the camera turned comes out upright: the ground below the sky.
    {"PhotoTurnedHalfWay", [] { return TurnedPhoto(3); }, 3, 3, {{20, 20}, {20, 400}, {250, 130}}},
    {"PhotoTurnedAQuarterClockwise",
     [] { return TurnedPhoto(6); },
     3,
     3,
     {{20, 20}, {20, 400}, {250, 130}}},
    {"PhotoTurnedAQuarterCounterClockwise",
     [] { return TurnedPhoto(8); },
     3,
     3,
     {{20, 20}, {20, 400}, {250, 130}}},
#endif
#ifdef TB_PAGE_MAKER_PDF
    {"PdfFirstPageOnly", TwoPagePdf, 3, 3, Drawn({{5, 5}, {80, 100}, {220, 100}}, 300, 200)},
#endif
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
  int threshold = c.threshold;
  std::string why;
  const std::optional<ColouringPage> page = pagemaker::PageFromDrawing(file, threshold, why);
  ASSERT_TRUE(page) << file << " is read: " << why;
  const int count = static_cast<int>(page->regions.size());
  EXPECT_GE(count, c.minRegions) << "regions of " << file;
  EXPECT_LE(count, c.maxRegions) << "regions of " << file;
  EXPECT_EQ(0, ThinLinePixels(*page)) << "line pixels with paper on both sides, in " << file;

  std::set<int> seen;
  for (auto [x, y] : c.apart) {
    const int px = page->placement.PageX(x), py = page->placement.PageY(y);
    const int label = page->components.label[py * pagemaker::kPageWidth + px];
    EXPECT_NE(0, label) << "drawing point " << x << ", " << y << " (page " << px << ", " << py
                        << ") is in a region";
    EXPECT_TRUE(seen.insert(label).second || label == 0)
        << "drawing point " << x << ", " << y << " shares its region with another: a leak";
  }
  for (const pagemaker::Region &r : page->regions)
    EXPECT_GE(r.pixels, pagemaker::kMinRegionPixels) << "region at " << r.x << ", " << r.y;
  if (c.minRegions >= pagemaker::kMinRegions) {
    EXPECT_EQ(
        "", pagemaker::JudgePage(*page, pagemaker::MeasurePage(*page), threshold, c.threshold != 0))
        << file << " makes a page";
  }
}

INSTANTIATE_TEST_SUITE_P(PageMaker, Drawing, ::testing::ValuesIn(kDrawings),
                         [](const auto &info) { return std::string(info.param.name); });

// Each copy's regions are the scan's, about as large: the same page, not merely as many
// regions.
TEST(PhoneCopy, GivesThePageOfItsScan) {
  ktest::ScratchDir dir{"tb-copy"};
  std::string why;
  int level = 0;
  const auto scan = pagemaker::PageFromDrawing(Save(House(), "house"), level, why);
  ASSERT_TRUE(scan) << why;
  const std::pair<const char *, std::string> copies[] = {
      {"grey paper", HouseCopy("grey", {190})},
      {"fading light", HouseCopy("fading", {230, 0.5})},
      {"blur", HouseCopy("blurred", {230, 0, 2})},
      {"phone photo", HouseCopy("phone", {200, 0.5, 2, 8}, 70)},
  };
  auto areaAt = [](const ColouringPage &page, double x, double y) {
    const int k =
        page.components
            .label[page.placement.PageY(y) * pagemaker::kPageWidth + page.placement.PageX(x)];
    return k ? page.components.area[k] : 0;
  };
  for (const auto &[what, file] : copies) {
    level = 0;
    const auto copy = pagemaker::PageFromDrawing(file, level, why);
    ASSERT_TRUE(copy) << why;
    for (auto [x, y] : kHousePoints) {
      const double ratio = double(areaAt(*copy, x, y)) / areaAt(*scan, x, y);
      EXPECT_NEAR(1.0, ratio, 0.1) << "the region at drawing point " << x << ", " << y << " of the "
                                   << what << " copy, against the scan's";
    }
  }
}

// The line pixels of a page outside the part where the drawing lies (and the pixel beside
// it that lines bolden into).
int LineOutsideDrawing(const ColouringPage &page) {
  const pagemaker::Placement &p = page.placement;
  int n = 0;
  for (int y = 0; y < pagemaker::kPageHeight; y++)
    for (int x = 0; x < pagemaker::kPageWidth; x++)
      if (page.lines.line[y * pagemaker::kPageWidth + x] &&
          (x < p.left || y < p.top || x > p.left + p.width || y > p.top + p.height))
        n++;
  return n;
}

// Only lines the drawing has. A box drawn round the sheet's very edge, striped across, fills
// the page's height: its outline lies along the sheet's edge and crosses nothing, so the
// margins beside it stay white. A cross through a ring runs off all four edges: its arms go
// on across the margins, or the quadrants would meet there.
TEST(Fitting, DrawsNoLineTheDrawingLacks) {
  ktest::ScratchDir dir{"tb-fit"};
  Canvas box(600, 600);
  box.Rect(2, 2, 597, 597, 4, 0);
  for (int y = 120; y < 600; y += 120) box.Line(0, y, 600, y, 4, 0);
  Canvas cross(600, 600);
  cross.Line(0, 300, 600, 300, 4, 0);
  cross.Line(300, 0, 300, 600, 4, 0);
  cross.Ring(300, 300, 150, 4, 0);
  std::string why;
  int level = 0;
  const auto striped = pagemaker::PageFromDrawing(Save(box, "box"), level, why);
  ASSERT_TRUE(striped) << why;
  EXPECT_EQ(0, LineOutsideDrawing(*striped)) << "line in the margins beside the striped box";
  EXPECT_EQ(pagemaker::kPageHeight, striped->placement.height) << "the box fills the height";

  level = 0;
  const auto crossed = pagemaker::PageFromDrawing(Save(cross, "cross"), level, why);
  ASSERT_TRUE(crossed) << why;
  EXPECT_EQ(8, static_cast<int>(crossed->regions.size()))
      << "four quadrants, each with its part of a margin, and four quarters of the ring";
  EXPECT_LE(LineOutsideDrawing(*crossed),
            2 * 8 * (pagemaker::kPageWidth - crossed->placement.width))
      << "only the horizontal arm goes on across the margins";
}

// A small drawing in the corner of a big sheet fills the page, with a white margin all round;
// so does one photographed on a table, without the table.
TEST(Fitting, CropsToTheDrawingAndKeepsAWhiteMargin) {
  ktest::ScratchDir dir{"tb-fit"};
  Canvas big(2400, 1800);
  const Canvas house = House();
  for (int y = 0; y < house.H(); y += 2)
    for (int x = 0; x < house.W(); x += 2) big.Set(100 + x / 2, 80 + y / 2, house.At(x, y));
  const std::string files[] = {
      Save(big, "small-house"),
      Save(OnTable(Photographed(House(), {220, 0.4, 1, 6}, 1), kTableBorder, 70), "table", 75)};
  for (const std::string &file : files) {
    std::string why;
    int level = 0;
    const auto page = pagemaker::PageFromDrawing(file, level, why);
    ASSERT_TRUE(page) << why;
    EXPECT_EQ(pagemaker::kPageHeight - 2 * pagemaker::kPageMargin, page->placement.height)
        << "the house of " << file << " fills the page's height inside its margins";
    EXPECT_EQ(0, LineOutsideDrawing(*page)) << "line in the margins of " << file;
    EXPECT_EQ(6, static_cast<int>(page->regions.size())) << "regions of " << file;
  }
}

// Black ground along the sheet's foot is part of the drawing, not a table round the sheet:
// the page keeps it.
TEST(Fitting, KeepsABlackAreaAtTheSheetsEdge) {
  ktest::ScratchDir dir{"tb-fit"};
  Canvas c = House();
  c.Paint([&](int x, int y) { return y >= 760 ? uint8_t(0) : c.At(x, y); });
  std::string why;
  int level = 0;
  const auto page = pagemaker::PageFromDrawing(Save(c, "ground"), level, why);
  ASSERT_TRUE(page) << why;
  EXPECT_EQ(c.H(), page->placement.source.y1) << "the page goes down to the sheet's foot";
  EXPECT_EQ(pagemaker::kPageHeight, page->placement.top + page->placement.height);
}

}  // namespace
