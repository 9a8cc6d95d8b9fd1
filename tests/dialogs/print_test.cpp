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

}  // namespace
