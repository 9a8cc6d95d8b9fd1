// BitBlt, StretchBlt and PatBlt, pixel by pixel.
#include <gtest/gtest.h>

#include "gdi_util.h"

using gdit::MemDc;

namespace {

// Black serves as the untouched background in the blit tables. No pixel of the 4 x 2 source is
// black, so a '.' in a result means that nothing was drawn there.
const COLORREF kR = RGB(255, 0, 0), kG = RGB(0, 255, 0), kB = RGB(0, 0, 255), kK = RGB(0, 0, 0),
               kW = RGB(255, 255, 255);
// The key turns a whole bitmap into a short string through Map. A colour that is not listed shows
// as '?', so a blended or wrongly converted pixel cannot pass as one of the letters.
const std::vector<std::pair<char, COLORREF>> kKey = {{'r', kR}, {'g', kG}, {'b', kB},
                                                     {'.', kK}, {'w', kW}, {'y', RGB(255, 255, 0)}};

// A 4 x 2 source: row 0 "rgbw", row 1 "gbwr".
void PaintSource(MemDc &s) {
  // Row 1 is row 0 rotated left by one and each row has four different colours, so a copy that is
  // off by one row or one column gives different letters.
  const COLORREF rows[2][4] = {{kR, kG, kB, kW}, {kG, kB, kW, kR}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(s.dc, x, y, rows[y][x]);
}

}  // namespace

// Clipping must drop the same pixels from source and destination, or the picture shifts. With x =
// -2 the first two source columns are lost and destination column 0 shows source column 2, which
// gives "bw" and "wr". With sx = -1 the copy is still six wide, but columns 0 and 5 have no source
// pixel and stay black.
TEST(GdiBlit, BitBltCopiesAndClipsAtEveryEdge) {
  MemDc src(4, 2);
  PaintSource(src);
  struct Case {
    int x, y, w, h, sx, sy;
    const char *expect;  // 6 x 3 destination
  } cases[] = {
      {1, 0, 4, 2, 0, 0, ".rgbw.|.gbwr.|......"},
      {-2, 0, 4, 2, 0, 0, "bw....|wr....|......"},  // destination left of the bitmap
      {4, 2, 4, 2, 0, 0, "......|......|....rg"},   // past right and bottom
      {0, 0, 6, 3, -1, 0, ".rgbw.|.gbwr.|......"},  // source starts left of its bitmap
      {0, 0, 3, 3, 2, 1, "wr....|......|......"},   // source runs out below and right
  };
  for (const Case &c : cases) {
    // A fresh bitmap for each case keeps pixels of an earlier copy from hiding a missing one.
    MemDc dst(6, 3, kK);
    EXPECT_TRUE(BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY));
    EXPECT_EQ(dst.Map(kKey), c.expect) << c.x << "," << c.y << " from " << c.sx << "," << c.sy;
  }
}

// The three operands have overlapping bits, so each operation gives its own result. For the red
// bytes 0xF0 and 0x3C, and gives 0x30, or gives 0xFC and exclusive or gives 0xCC.
TEST(GdiBlit, RasterOperationsCombineSourceDestinationAndBrush) {
  const COLORREF d0 = RGB(0xF0, 0x0F, 0x55), s0 = RGB(0x3C, 0x3C, 0xFF),
                 brush = RGB(0x12, 0x34, 0x56);
  // Works on all three channels at once, because the bitwise operations never carry from one byte
  // into the next.
  auto op = [](COLORREF a, COLORREF b, int kind) -> COLORREF {
    switch (kind) {
      case 0:
        return a & b;
      case 1:
        return a | b;
      default:
        return (a ^ b) & 0xFFFFFF;
    }
  };
  struct Case {
    DWORD rop;
    COLORREF expect;
  } cases[] = {
      {SRCCOPY, s0},
      {SRCAND, op(d0, s0, 0)},
      {SRCPAINT, op(d0, s0, 1)},
      {SRCINVERT, op(d0, s0, 2)},
      {PATCOPY, brush},
      {BLACKNESS, kK},
      {WHITENESS, kW},
      {0x00550009, (~d0) & 0xFFFFFF},  // DSTINVERT
      {0x00330008, (~s0) & 0xFFFFFF},  // NOTSRCCOPY
      {0x005A0049, op(d0, brush, 2)},  // PATINVERT
  };
  MemDc src(1, 1, s0);
  for (const Case &c : cases) {
    // Two pixels wide although only the right one is drawn: the left one must still hold d0
    // afterwards, which shows that the operation stays inside its rectangle.
    MemDc dst(2, 1, d0);
    HBRUSH br = CreateSolidBrush(brush);
    HGDIOBJ old = SelectObject(dst.dc, br);
    EXPECT_TRUE(BitBlt(dst.dc, 1, 0, 1, 1, src.dc, 0, 0, c.rop));
    EXPECT_EQ(dst.At(1, 0), c.expect) << std::hex << c.rop;
    EXPECT_EQ(dst.At(0, 0), d0);
    // The brush goes out of the DC before it is deleted, so that it is not in use at that moment.
    SelectObject(dst.dc, old);
    DeleteObject(br);
  }
}

// A destination pixel takes the source pixel under its centre. Halving 4 x 2 to 2 x 1 puts the
// centres at source x = 1 and 3, y = 1, which gives "br" from row 1 and not "rb" from row 0. A
// negative extent runs back from its origin: x = 4 with width -4 fills columns 0 to 3 in reverse
// order.
TEST(GdiBlit, StretchBltScalesByNearestNeighbourAndMirrors) {
  MemDc src(4, 2);
  PaintSource(src);
  struct Case {
    int x, y, w, h, sx, sy, sw, sh;
    const char *expect;  // 8 x 4 destination
  } cases[] = {
      {0, 0, 8, 4, 0, 0, 4, 2, "rrggbbww|rrggbbww|ggbbwwrr|ggbbwwrr"},
      {0, 0, 2, 1, 0, 0, 4, 2, "br......|........|........|........"},   // halved: centres
      {4, 0, -4, 1, 0, 0, 4, 1, "wbgr....|........|........|........"},  // mirrored in x
      {0, 2, 4, -2, 0, 0, 4, 2, "gbwr....|rgbw....|........|........"},  // mirrored in y
      {0, 0, 4, 1, 4, 0, -4, 1, "wbgr....|........|........|........"},  // mirrored source
      {6, 0, 4, 1, 0, 0, 4, 1, "......rg|........|........|........"},   // clipped right
  };
  for (const Case &c : cases) {
    MemDc dst(8, 4, kK);
    EXPECT_TRUE(StretchBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY));
    EXPECT_EQ(dst.Map(kKey), c.expect) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

TEST(GdiBlit, LargeUpscaleKeepsBlocksExact) {
  // 20 x 20 tiles magnified by s, as a tiled print does: every source pixel a whole s x s block.
  MemDc src(20, 20);
  // The factor 12 keeps the channels in a byte, as 19 * 12 = 228, and gives each of the 400 source
  // pixels its own colour.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) SetPixel(src.dc, x, y, RGB(x * 12, y * 12, 7));
  const int s = 7;
  MemDc dst(20 * s, 20 * s);
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 20 * s, 20 * s, src.dc, 0, 0, 20, 20, SRCCOPY));
  // The integer division names the source pixel of a block: x = 13 lies in block 1, so its red is
  // 12, and x = 14 starts block 2 with red 24. The assertion stops at the first wrong pixel
  // instead of reporting thousands.
  for (int y = 0; y < 20 * s; ++y)
    for (int x = 0; x < 20 * s; ++x)
      ASSERT_EQ(dst.At(x, y), RGB((x / s) * 12, (y / s) * 12, 7)) << x << "," << y;
}

TEST(GdiBlit, OverlappingCopyWithinOneBitmap) {
  MemDc m(5, 1);
  const COLORREF row[5] = {kR, kG, kB, kW, kK};
  for (int x = 0; x < 5; ++x) SetPixel(m.dc, x, 0, row[x]);
  // Source and destination share pixels here. A plain left to right copy would read the red it has
  // just written and end as "rrrrr".
  EXPECT_TRUE(BitBlt(m.dc, 1, 0, 4, 1, m.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(m.Map(kKey), "rrgbw");
  // The opposite direction: a right to left copy would now smear white over the row. Column 4 lies
  // outside the destination and keeps its white.
  EXPECT_TRUE(BitBlt(m.dc, 0, 0, 4, 1, m.dc, 1, 0, SRCCOPY));
  EXPECT_EQ(m.Map(kKey), "rgbww");
}

TEST(GdiBlit, BlackAndWhiteBitmapsConvertThroughTextAndBackgroundColours) {
  // Colour to black and white: the source DC's background colour becomes white.
  MemDc src(3, 1);
  SetPixel(src.dc, 0, 0, kR);
  SetPixel(src.dc, 1, 0, kG);
  SetPixel(src.dc, 2, 0, kB);
  SetBkColor(src.dc, kG);
  // A new memory DC holds a black-and-white bitmap, so the compatible bitmap made from it is black
  // and white as well.
  HDC monoDc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(monoDc, 3, 1);
  HGDIOBJ old = SelectObject(monoDc, mono);
  // Only the green pixel equals the background colour and turns white. Red and blue both turn
  // black, however bright they are.
  ASSERT_TRUE(BitBlt(monoDc, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(monoDc, 0, 0), kK);
  EXPECT_EQ(GetPixel(monoDc, 1, 0), kW);
  EXPECT_EQ(GetPixel(monoDc, 2, 0), kK);
  // Black and white to colour: black takes the text colour, white the background colour.
  MemDc dst(3, 1);
  // For this direction the colours are set on the destination DC, unlike above, where the
  // background colour of the source DC decided.
  SetTextColor(dst.dc, kB);
  SetBkColor(dst.dc, RGB(255, 255, 0));
  ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 3, 1, monoDc, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.Map(kKey), "byb");
  SelectObject(monoDc, old);
  DeleteDC(monoDc);
  EXPECT_TRUE(DeleteObject(mono));
}

// The steps build on one another: every expected map includes what the earlier fills left in the
// bitmap.
TEST(GdiBlit, PatBltUsesTheSelectedBrush) {
  MemDc m(4, 2, kB);
  EXPECT_TRUE(PatBlt(m.dc, 1, 0, 2, 2, WHITENESS));
  EXPECT_EQ(m.Map(kKey), "bwwb|bwwb");
  EXPECT_TRUE(PatBlt(m.dc, 0, 1, 4, 5, BLACKNESS));  // clipped below
  EXPECT_EQ(m.Map(kKey), "bwwb|....");
  HGDIOBJ old = SelectObject(m.dc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(PatBlt(m.dc, 0, 0, 4, 2, PATCOPY));  // a hollow brush paints nothing
  EXPECT_EQ(m.Map(kKey), "bwwb|....");
  HBRUSH red = CreateSolidBrush(kR);
  SelectObject(m.dc, red);
  // From x = 3 with width -2 the fill covers columns 1 and 2, and from y = 1 with height -1 it
  // covers row 0. The starting column and row themselves are left out.
  EXPECT_TRUE(PatBlt(m.dc, 3, 1, -2, -1, PATCOPY));  // negative extents run back
  EXPECT_EQ(m.Map(kKey), "brrb|....");
  EXPECT_FALSE(PatBlt(m.dc, 0, 0, 1, 1, SRCCOPY));  // needs a source
  SelectObject(m.dc, old);
  DeleteObject(red);
}

TEST(GdiBlit, DrawingWithoutAValidDcFails) {
  MemDc m(2, 2);
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, m.dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(m.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  // The point (5, 5) lies outside the 2 x 2 bitmap, which gives the same answer as a missing DC.
  EXPECT_EQ(GetPixel(m.dc, 5, 5), CLR_INVALID);
  EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
}

TEST(GdiBlit, ExtremeCoordinatesAreClippedWithoutOverflow) {
  // The sanitizers of the test build stop at any arithmetic overflow.
  const int big = 0x7FFFFFFF, small = -0x7FFFFFFF - 1;
  MemDc src(4, 4, kR), dst(4, 4, kK);
  gdit::Dib dib(2, 2, 8, false);
  HBRUSH br = CreateSolidBrush(kG);
  // The width of this rectangle is 2^32 - 1, more than an int holds, so it has to be clipped to
  // the bitmap before any width is computed from its edges.
  RECT r{small, small, big, big};
  FillRect(dst.dc, &r, br);
  EXPECT_EQ(dst.At(3, 3), kG);
  dst.Fill(kK);
  // Both ends of the int range and their neighbours, in all 16 pairs. The calls below have no
  // expected results, since many of these rectangles are empty or far outside; they only have to
  // return.
  const int v[] = {big, small, big - 1, small + 1};
  for (int a : v)
    for (int b : v) {
      BitBlt(dst.dc, a, 0, b, 1, src.dc, 0, 0, SRCCOPY);
      StretchBlt(dst.dc, 0, a, 4, b, src.dc, a, 0, b, 4, SRCCOPY);
      PatBlt(dst.dc, a, b, a, b, WHITENESS);
      StretchDIBits(dst.dc, a, 0, b, 2, 0, a, 2, b, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS,
                    SRCCOPY);
      SetDIBitsToDevice(dst.dc, a, b, 2, 2, a, b, 0, 2, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS);
      SetPixel(dst.dc, a, b, kW);
      GetPixel(dst.dc, a, b);
      TextOutA(dst.dc, a, b, "x", 1);
      // With a above b this rectangle is inverted as well as huge, so text layout meets a right
      // edge far to the left of the left one.
      RECT tr{a, b, b, a};
      DrawTextA(dst.dc, "x y", -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      DrawTextA(dst.dc, "x y", -1, &tr, DT_RIGHT | DT_WORDBREAK);
    }
  DeleteObject(br);
}
