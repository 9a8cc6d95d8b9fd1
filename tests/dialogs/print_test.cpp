// The print command end to end: P, the Print dialog, and the sheet the page lands on, in each
// printing method, read back from the PDF.
#include "dialogs/print_fixture.h"

namespace {

struct Sheet {
  int xPage, yPage;
};

std::string SheetName(const Sheet &s) {
  return std::to_string(s.xPage) + "x" + std::to_string(s.yPage);
}

// Default: the worked sizes, and every cell of the framed picture where it belongs.
struct DefaultCase {
  Sheet sheet;
  int destW, destH, left, top;
};

class PrintDefaultSizes : public PrintTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(PrintDefaultSizes, FramedPictureStandsUprightAtItsPlace) {
  const DefaultCase c = GetParam();
  UseSheet(c.sheet.xPage, c.sheet.yPage);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  PaintMarkers();
  // Lines print black and unpainted areas white; the cells below hold every colour.
  ASSERT_EQ(kBlack, PrintedColour(LINE_INDEX));
  ASSERT_EQ(kWhite, PrintedColour(BLANK_INDEX));
  tbw::Surface s = PrintSheet();
  ASSERT_EQ(s.width, c.sheet.xPage);
  ASSERT_EQ(s.height, c.sheet.yPage);
  tbw::IRect ink = InkBounds(s);
  EXPECT_EQ(ink.left, c.left);
  EXPECT_EQ(ink.top, c.top);
  EXPECT_EQ(ink.right - ink.left, c.destW);
  EXPECT_EQ(ink.bottom - ink.top, c.destH);
  const int fw = PageHeight() + 8, fh = PageWidth() + 8;
  EXPECT_EQ(0, CountWrongCells(
                   s, 4, [&](int u) { return c.left + (2 * u + 1) * c.destW / (2 * fw); },
                   [&](int v) { return c.top + (2 * v + 1) * c.destH / (2 * fh); }));
}

INSTANTIATE_TEST_SUITE_P(WorkedTable, PrintDefaultSizes,
                         ::testing::Values(DefaultCase{{2400, 3150}, 1654, 2361, 373, 394},
                                           DefaultCase{{4800, 6300}, 3310, 4725, 745, 787},
                                           DefaultCase{{3150, 2400}, 1261, 1800, 944, 300}),
                         [](const auto &i) { return SheetName(i.param.sheet); });

// Alternate 1, and the values that print like it.
struct Alternate1Case {
  int layout;
  Sheet sheet;
  int destW, halfH, left, top;
};

class PrintAlternate1Sizes : public PrintTest,
                             public ::testing::WithParamInterface<Alternate1Case> {};

TEST_P(PrintAlternate1Sizes, TwoHalvesMakeTheFramedPicture) {
  const Alternate1Case c = GetParam();
  WriteLayout(c.layout);
  UseSheet(c.sheet.xPage, c.sheet.yPage);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  ASSERT_EQ(c.layout, nPrintLayout);
  PaintMarkers();
  tbw::Surface s = PrintSheet();
  tbw::IRect ink = InkBounds(s);
  EXPECT_EQ(ink.left, c.left);
  EXPECT_EQ(ink.top, c.top);
  EXPECT_EQ(ink.right - ink.left, c.destW);
  EXPECT_EQ(ink.bottom - ink.top, 2 * c.halfH);
  const int fw = PageHeight() + 6, half = (PageWidth() + 6) / 2;
  EXPECT_EQ(0, CountWrongCells(
                   s, 3, [&](int u) { return c.left + (2 * u + 1) * c.destW / (2 * fw); },
                   [&](int v) {
                     int top = v < half ? c.top : c.top + c.halfH;
                     return top + (2 * (v % half) + 1) * c.halfH / (2 * half);
                   }));
}

INSTANTIATE_TEST_SUITE_P(WorkedTable, PrintAlternate1Sizes,
                         ::testing::Values(Alternate1Case{1, {2400, 3150}, 1651, 1180, 374, 394},
                                           Alternate1Case{1, {4800, 6300}, 3306, 2362, 747, 787},
                                           Alternate1Case{1, {3150, 2400}, 1259, 900, 945, 300},
                                           Alternate1Case{3, {2400, 3150}, 1651, 1180, 374, 394},
                                           Alternate1Case{-1, {2400, 3150}, 1651, 1180, 374, 394}),
                         [](const auto &i) {
                           return "Layout" +
                                  std::string(i.param.layout < 0 ? "Minus1"
                                                                 : std::to_string(i.param.layout)) +
                                  "_" + SheetName(i.param.sheet);
                         });

// Alternate 2: every page pixel an s x s block.
struct Alternate2Case {
  Sheet sheet;
  int s, left, top;
};

class PrintAlternate2Sizes : public PrintTest,
                             public ::testing::WithParamInterface<Alternate2Case> {};

TEST_P(PrintAlternate2Sizes, BlocksOfScaleSAtTheirPlace) {
  const Alternate2Case c = GetParam();
  WriteLayout(2);
  UseSheet(c.sheet.xPage, c.sheet.yPage);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  PaintMarkers();
  tbw::Surface s = PrintSheet();
  const int totalW = c.s * (PageHeight() + 6), totalH = c.s * (PageWidth() + 6);
  // What overhangs the printable area is cut off.
  tbw::IRect ink = InkBounds(s);
  EXPECT_EQ(ink.left, std::max(c.left, 0));
  EXPECT_EQ(ink.top, std::max(c.top, 0));
  EXPECT_EQ(ink.right, std::min(c.left + totalW, c.sheet.xPage));
  EXPECT_EQ(ink.bottom, std::min(c.top + totalH, c.sheet.yPage));
  EXPECT_EQ(0, CountWrongCells(
                   s, 3, [&](int u) { return c.left + u * c.s + c.s / 2; },
                   [&](int v) { return c.top + v * c.s + c.s / 2; }));
}

INSTANTIATE_TEST_SUITE_P(WorkedTable, PrintAlternate2Sizes,
                         ::testing::Values(Alternate2Case{{2400, 3150}, 4, 268, 243},
                                           Alternate2Case{{4800, 6300}, 8, 536, 486},
                                           Alternate2Case{{3150, 2400}, 3, 876, 201},
                                           // 1350 / 666 gives 2, raised to 3.
                                           Alternate2Case{{2400, 1500}, 3, 501, -249}),
                         [](const auto &i) { return SheetName(i.param.sheet); });

// Tall sheets, read back at an eighth of their resolution: 11880 / 666 gives 17; 21 is
// lowered to 20.
class PrintAlternate2Tall : public PrintTest,
                            public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PrintAlternate2Tall, ScaleStopsAtTwenty) {
  auto [yPage, s] = GetParam();
  WriteLayout(2);
  UseSheet(10000, yPage);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  tbw::Surface sheet = PrintSheet(kSheetDpi / 8);
  tbw::IRect ink = InkBounds(sheet);
  EXPECT_NEAR(ink.bottom - ink.top, s * 666 / 8.0, 1.0);
  EXPECT_NEAR(ink.right - ink.left, s * 466 / 8.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Heights, PrintAlternate2Tall,
                         ::testing::Values(std::pair{13200, 17}, std::pair{16000, 20}),
                         [](const auto &i) { return "Height" + std::to_string(i.param.first); });

// Pages of other sizes, each printed after the designed page in the same method: every cell
// of the framed picture where it belongs, rows of any length unsheared, the frame clean.
struct OtherSizeCase {
  int layout, w, h;
};

void PrintTo(const OtherSizeCase &c, std::ostream *os) {
  *os << "layout " << c.layout << ", " << c.w << " x " << c.h;
}

class PrintOtherPageSizes : public PrintTest,
                            public ::testing::WithParamInterface<OtherSizeCase> {};

TEST_P(PrintOtherPageSizes, FramedPictureWholeAfterTheDesignedPage) {
  const OtherSizeCase c = GetParam();
  const int xPage = 2400, yPage = 3150;
  WriteLayout(c.layout);
  UseSheet(xPage, yPage);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  PaintMarkers();
  PrintSheet();
  bmiPage.bmiHeader.biWidth = c.w;
  bmiPage.bmiHeader.biHeight = c.h;
  memset(lpDib, BLANK_INDEX, size_t(c.w) * c.h);
  PaintMarkers();
  tbw::Surface s = PrintSheet();
  const int frame = c.layout == 0 ? 4 : 3;
  const int fw = c.h + 2 * frame, fh = c.w + 2 * frame;
  std::function<int(int)> cellX, cellY;
  int left, top, width, height;
  if (c.layout == 2) {
    const int scale = std::clamp((yPage * 9 / 10) / fh, 3, 20);
    width = scale * fw, height = scale * fh;
    left = (xPage - width) >> 1, top = (yPage - height) >> 1;
    cellX = [=](int u) { return left + u * scale + scale / 2; };
    cellY = [=](int v) { return top + v * scale + scale / 2; };
  } else {
    height = (yPage >> 2) * 3;
    width = fw * height / fh;
    left = (xPage - width) / 2, top = (yPage - height) >> 1;
    cellX = [=](int u) { return left + (2 * u + 1) * width / (2 * fw); };
    if (c.layout == 0) {
      cellY = [=](int v) { return top + (2 * v + 1) * height / (2 * fh); };
    } else {
      const int half = fh / 2, halfH = height / 2;
      height = 2 * halfH;
      cellY = [=](int v) {
        return (v < half ? top : top + halfH) + (2 * (v % half) + 1) * halfH / (2 * half);
      };
    }
  }
  tbw::IRect ink = InkBounds(s);
  EXPECT_EQ(ink.left, left) << "a " << c.w << " x " << c.h << " page";
  EXPECT_EQ(ink.top, top) << "a " << c.w << " x " << c.h << " page";
  EXPECT_EQ(ink.right - ink.left, width) << "a " << c.w << " x " << c.h << " page";
  EXPECT_EQ(ink.bottom - ink.top, height) << "a " << c.w << " x " << c.h << " page";
  EXPECT_EQ(0, CountWrongCells(s, frame, cellX, cellY)) << "a " << c.w << " x " << c.h << " page";
}

INSTANTIATE_TEST_SUITE_P(Methods, PrintOtherPageSizes,
                         ::testing::Values(OtherSizeCase{0, 400, 300}, OtherSizeCase{0, 400, 301},
                                           OtherSizeCase{0, 402, 298}, OtherSizeCase{1, 400, 301},
                                           OtherSizeCase{1, 402, 298}, OtherSizeCase{2, 400, 301},
                                           OtherSizeCase{2, 402, 298}),
                         [](const auto &i) {
                           return "Layout" + std::to_string(i.param.layout) + "_" +
                                  std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

// A1 at 1200 dpi: a printable height past 32,767 device pixels, read back at a sixteenth.
class PrintHugeSheet : public PrintTest, public ::testing::WithParamInterface<int> {};

TEST_P(PrintHugeSheet, PictureCentredInThreeQuartersOrBlocksOfTwenty) {
  const int layout = GetParam(), xPage = 28063, yPage = 39732;
  WriteLayout(layout);
  UseSheet(xPage, yPage);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  tbw::Surface s = PrintSheet(kSheetDpi / 16);
  int width, height;
  if (layout == 2) {
    width = 20 * (PageHeight() + 6), height = 20 * (PageWidth() + 6);
  } else {
    height = (yPage >> 2) * 3;
    width = (PageHeight() + 8) * height / (PageWidth() + 8);
  }
  tbw::IRect ink = InkBounds(s);
  EXPECT_NEAR(ink.right - ink.left, width / 16.0, 1.0) << "width in sixteenths";
  EXPECT_NEAR(ink.bottom - ink.top, height / 16.0, 1.0) << "height in sixteenths";
  EXPECT_NEAR((ink.left + ink.right) / 2.0, xPage / 32.0, 1.0) << "centre across";
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, yPage / 32.0, 1.0) << "centre down";
}

INSTANTIATE_TEST_SUITE_P(Methods, PrintHugeSheet, ::testing::Values(0, 2),
                         [](const auto &i) { return "Layout" + std::to_string(i.param); });

}  // namespace
