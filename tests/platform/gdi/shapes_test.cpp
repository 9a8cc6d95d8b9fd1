// Polygons, rectangles, ellipses, lines, FillRect and alpha images.
#include <gtest/gtest.h>

#include "core/contracts.h"
#include "gdi_util.h"

using gdit::MemDc;

namespace {

const COLORREF kK = RGB(0, 0, 0), kW = RGB(255, 255, 255), kR = RGB(255, 0, 0), kB = RGB(0, 0, 255);
const std::vector<std::pair<char, COLORREF>> kKey = {{'.', kW}, {'k', kK}, {'r', kR}, {'b', kB}};

// Selects a brush and a pen for the life of the object.
struct Tools {
  HDC dc;
  HGDIOBJ oldBrush, oldPen;
  Tools(HDC d, HGDIOBJ brush, HGDIOBJ pen) : dc(d) {
    oldBrush = SelectObject(dc, brush);
    oldPen = SelectObject(dc, pen);
  }
  ~Tools() {
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
  }
};

int Count(const MemDc &m, COLORREF c) {
  int n = 0;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) n += m.At(x, y) == c;
  return n;
}

}  // namespace

TEST(GdiShapes, PolygonWithPenCoversItsCornersInclusive) {
  // The frame of a tiled print: (0, 0), (465, 0), (465, 332), (0, 332) with a black pen and
  // brush gives a solid block 466 x 333.
  MemDc m(500, 400, kW);
  Tools t(m.dc, GetStockObject(BLACK_BRUSH), GetStockObject(BLACK_PEN));
  POINT pts[4] = {{0, 0}, {465, 0}, {465, 332}, {0, 332}};
  ASSERT_TRUE(Polygon(m.dc, pts, 4));
  EXPECT_EQ(Count(m, kK), 466 * 333);
  EXPECT_EQ(m.At(465, 332), kK);
  EXPECT_EQ(m.At(466, 332), kW);
  EXPECT_EQ(m.At(465, 333), kW);
}

TEST(GdiShapes, PolygonFillsByTheAlternateRule) {
  // A five-pointed star drawn as one path: the centre pentagon is crossed twice and stays empty.
  MemDc m(11, 11, kW);
  HBRUSH red = CreateSolidBrush(kR);
  Tools t(m.dc, red, GetStockObject(NULL_PEN));
  POINT star[5] = {{5, 0}, {8, 11}, {0, 4}, {11, 4}, {2, 11}};
  ASSERT_TRUE(Polygon(m.dc, star, 5));
  EXPECT_EQ(m.At(5, 6), kW) << "the middle is outside under the alternate rule";
  EXPECT_EQ(m.At(5, 2), kR);
  EXPECT_EQ(m.At(1, 4), kR);
  EXPECT_FALSE(Polygon(m.dc, star, 1));
  DeleteObject(red);
}

TEST(GdiShapes, RectangleAndFillRectEdges) {
  struct Case {
    bool pen;
    HGDIOBJ brush;
    const char *expect;  // 6 x 5 after Rectangle(1, 1, 5, 4) with a red pen
  } cases[] = {
      {true, GetStockObject(BLACK_BRUSH), "......|.rrrr.|.rkkr.|.rrrr.|......"},
      {true, GetStockObject(NULL_BRUSH), "......|.rrrr.|.r..r.|.rrrr.|......"},
      {false, GetStockObject(BLACK_BRUSH), "......|.kkk..|.kkk..|......|......"},
  };
  for (const Case &c : cases) {
    MemDc m(6, 5, kW);
    HPEN pen = CreatePen(c.pen ? PS_SOLID : PS_NULL, 1, kR);
    {
      Tools t(m.dc, c.brush, pen);
      EXPECT_TRUE(Rectangle(m.dc, 1, 1, 5, 4));
    }
    EXPECT_EQ(m.Map(kKey), c.expect);
    DeleteObject(pen);
  }
  // FillRect fills right and bottom exclusive; a hollow brush draws nothing.
  MemDc m(4, 3, kW);
  RECT r{1, 0, 3, 2};
  EXPECT_TRUE(FillRect(m.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_TRUE(FillRect(m.dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
  EXPECT_EQ(m.Map(kKey), ".kk.|.kk.|....");
}

TEST(GdiShapes, EllipseStaysInItsBoxAndIsSymmetric) {
  MemDc m(40, 30, kW);
  HBRUSH blue = CreateSolidBrush(kB);
  Tools t(m.dc, blue, GetStockObject(BLACK_PEN));
  ASSERT_TRUE(Ellipse(m.dc, 5, 4, 35, 26));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      COLORREF c = m.At(x, y);
      if (x < 5 || x >= 35 || y < 4 || y >= 26) {
        ASSERT_EQ(c, kW) << x << "," << y;
      }
      EXPECT_EQ(c, m.At(39 - x, y)) << "mirror in x at " << x << "," << y;
      EXPECT_EQ(c, m.At(x, 29 - y)) << "mirror in y at " << x << "," << y;
    }
  EXPECT_EQ(m.At(20, 15), kB);
  EXPECT_EQ(m.At(20, 4), kK);  // top of the outline
  EXPECT_EQ(m.At(5, 15), kK);  // left of the outline
  EXPECT_EQ(m.At(6, 5), kW);   // the box's corner is outside
  DeleteObject(blue);
}

TEST(GdiShapes, LineToLeavesOutTheLastPointAndMovesOn) {
  MemDc m(6, 3, kW);
  POINT prev{};
  MoveToEx(m.dc, 0, 1, &prev);
  EXPECT_TRUE(LineTo(m.dc, 5, 1));
  EXPECT_EQ(m.Map(kKey), "......|kkkkk.|......");
  EXPECT_TRUE(LineTo(m.dc, 5, 0));
  EXPECT_EQ(m.At(5, 1), kK);
  EXPECT_EQ(m.At(5, 0), kW);
  MoveToEx(m.dc, 0, 0, &prev);
  EXPECT_EQ(prev.x, 5);
  EXPECT_EQ(prev.y, 0);
}

TEST(GdiShapes, ArgbImageBlendsByItsAlpha) {
  MemDc m(4, 1, RGB(0, 0, 200));
  tbw::CursorImage img;
  img.width = 3;
  img.height = 1;
  img.argb = {0x00FF0000, 0xFFFF0000, 0x80FF0000};
  tbw::DrawArgbImage(m.dc, 1, 0, img);
  EXPECT_EQ(m.At(0, 0), RGB(0, 0, 200));
  EXPECT_EQ(m.At(1, 0), RGB(0, 0, 200)) << "transparent";
  EXPECT_EQ(m.At(2, 0), RGB(255, 0, 0)) << "opaque";
  EXPECT_EQ(m.At(3, 0), RGB(128, 0, 100)) << "half";
  // Clipped at the bitmap's edge.
  tbw::DrawArgbImage(m.dc, -2, 0, img);
  EXPECT_EQ(m.At(0, 0), RGB(128, 0, 100));
}

TEST(GdiShapes, HugeShapesAreClippedQuicklyWithoutOverflow) {
  const int big = 0x7FFFFFFF, small = -0x7FFFFFFF - 1;
  MemDc m(20, 20, kW);
  HPEN thick = CreatePen(PS_SOLID, 3, kK);
  Tools t(m.dc, GetStockObject(BLACK_BRUSH), thick);
  const int v[] = {big, small, 0, 10};
  for (int a : v)
    for (int b : v) {
      Rectangle(m.dc, a, b, b, a);
      Ellipse(m.dc, a, b, b, a);
      POINT pts[3] = {{a, b}, {b, a}, {10, 10}};
      Polygon(m.dc, pts, 3);
      MoveToEx(m.dc, a, b, nullptr);
      LineTo(m.dc, b, a);
    }
  // A line across the whole plane still draws where it crosses the bitmap.
  m.Fill(kW);
  MoveToEx(m.dc, small, 5, nullptr);
  LineTo(m.dc, big, 5);
  EXPECT_EQ(m.At(0, 5), kK);
  EXPECT_EQ(m.At(19, 5), kK);
  EXPECT_EQ(m.At(10, 2), kW);
  DeleteObject(thick);
}
