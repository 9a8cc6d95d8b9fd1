// Fonts found through fontconfig, their metrics, and where text lands.
#include <gtest/gtest.h>

#include <algorithm>

#include "gdi/fonts.h"
#include "gdi_util.h"

using gdit::MemDc;

namespace {

const COLORREF kPaper = RGB(255, 255, 255);

HFONT Font(int height, const char *face, int weight = 0) {
  return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// The box around every pixel that is not paper; empty when there is none.
RECT InkBox(const MemDc &m, COLORREF paper = kPaper) {
  RECT r{m.w, m.h, 0, 0};
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.At(x, y) != paper) {
        r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

struct FontDc : MemDc {
  HFONT font;
  HGDIOBJ oldFont;
  FontDc(int w, int h, HFONT f) : MemDc(w, h, kPaper), font(f) {
    oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  ~FontDc() {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  TEXTMETRICA Metrics() {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return tm;
  }
  SIZE Extent(const char *s) {
    SIZE sz{};
    GetTextExtentPoint32A(dc, s, static_cast<int>(strlen(s)), &sz);
    return sz;
  }
};

}  // namespace

TEST(GdiFonts, FaceNamesWithStyleWordsAreSplit) {
  struct Case {
    const char *face, *family;
    int weight;
    bool italic;
  } cases[] = {{"arial bold", "arial", FW_BOLD, false},
               {"Arial", "Arial", 0, false},
               {"Times New Roman Bold Italic", "Times New Roman", FW_BOLD, true},
               {"bold", "bold", 0, false},  // a lone word is a family
               {"", "", 0, false}};
  for (const Case &c : cases) {
    std::string family;
    int weight = -1;
    bool italic = true;
    tbw::gdi::SplitFaceName(c.face, &family, &weight, &italic);
    EXPECT_EQ(family, c.family) << c.face;
    EXPECT_EQ(weight, c.weight) << c.face;
    EXPECT_EQ(italic, c.italic) << c.face;
  }
}

TEST(GdiFonts, ArialBoldResolvesToLiberationSansBold) {
  struct Case {
    const char *face;
    int weight;
    const char *family, *style;
  } cases[] = {{"arial bold", 0, "Liberation Sans", "Bold"},
               {"arial", 0, "Liberation Sans", "Regular"},
               {"Arial", FW_BOLD, "Liberation Sans", "Bold"},
               {"", 0, "Liberation Sans", "Regular"}};
  for (const Case &c : cases) {
    HFONT h = Font(-16, c.face, c.weight);
    tbw::gdi::FontObject *obj = tbw::gdi::GetFontObject(h);
    ASSERT_NE(obj, nullptr);
    tbw::gdi::Font &f = tbw::gdi::FontOf(*obj);
    EXPECT_EQ(f.Family(), c.family) << c.face;
    EXPECT_EQ(f.Style(), c.style) << c.face;
    DeleteObject(h);
  }
  // The metrics say so too, and bold text is wider.
  FontDc bold(10, 10, Font(-16, "arial bold")), plain(10, 10, Font(-16, "arial"));
  EXPECT_EQ(bold.Metrics().tmWeight, FW_BOLD);
  EXPECT_EQ(plain.Metrics().tmWeight, FW_NORMAL);
  EXPECT_GT(bold.Extent("Printing Options").cx, plain.Extent("Printing Options").cx);
}

TEST(GdiFonts, NegativeHeightIsTheCharacterHeightPositiveTheCell) {
  for (int h : {-11, -13, -15, -16, -24, -32, -48}) {
    FontDc d(4, 4, Font(h, "arial bold"));
    TEXTMETRICA tm = d.Metrics();
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -h) << h;
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmInternalLeading, 0);
    EXPECT_EQ(d.Extent("Ag").cy, tm.tmHeight);
  }
  for (int h : {12, 16, 30}) {
    FontDc d(4, 4, Font(h, "arial"));
    EXPECT_EQ(d.Metrics().tmHeight, h);
  }
}

TEST(GdiFonts, SystemFontIsABoldSansWithASixteenPixelCell) {
  MemDc m(4, 4);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(m.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_GE(tm.tmAveCharWidth, 6);
  EXPECT_LE(tm.tmAveCharWidth, 8);
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentPoint32A(m.dc, "x", 1, &sz));
  EXPECT_EQ(sz.cx, tm.tmAveCharWidth);
  EXPECT_TRUE(GetTextExtentPoint32A(m.dc, "", 0, &sz));
  EXPECT_EQ(sz.cx, 0);
}

TEST(GdiText, DrawTextLandsInsideItsRectangleAsAligned) {
  struct Case {
    UINT format;
    char where;  // l, c, r horizontally
    char vert;   // t, m, b
  } cases[] = {{DT_LEFT | DT_SINGLELINE, 'l', 't'},
               {DT_CENTER | DT_SINGLELINE, 'c', 't'},
               {DT_RIGHT | DT_SINGLELINE, 'r', 't'},
               {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 'c', 'm'},
               {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 'r', 'b'},
               {DT_CENTER | DT_VCENTER, 'c', 't'}};  // vertical centring needs a single line
  for (const Case &c : cases) {
    FontDc d(300, 100, Font(-16, "arial bold"));
    RECT rc{40, 10, 260, 90};
    SIZE ext = d.Extent("Done");
    TEXTMETRICA tm = d.Metrics();
    int h = DrawTextA(d.dc, "Done", -1, &rc, c.format);
    RECT ink = InkBox(d);
    ASSERT_LT(ink.left, ink.right) << c.format;
    EXPECT_GE(ink.left, rc.left);
    EXPECT_LE(ink.right, rc.right);
    EXPECT_GE(ink.top, rc.top);
    EXPECT_LE(ink.bottom, rc.bottom);
    // The text cell is placed as asked; the ink lies within a few pixels of the cell.
    int cellLeft = c.where == 'l' ? 40 : c.where == 'c' ? 40 + (220 - ext.cx) / 2 : 260 - ext.cx;
    int cellTop = c.vert == 't'   ? 10
                  : c.vert == 'm' ? 10 + (80 - tm.tmHeight) / 2
                                  : 90 - tm.tmHeight;
    EXPECT_NEAR(ink.left, cellLeft, 2) << c.format;
    EXPECT_NEAR(ink.right, cellLeft + ext.cx, 2) << c.format;
    EXPECT_GE(ink.top, cellTop) << c.format;
    EXPECT_LE(ink.bottom, cellTop + tm.tmHeight) << c.format;
    EXPECT_EQ(h, cellTop - 10 + tm.tmHeight) << c.format;
  }
}

TEST(GdiText, WordBreakWrapsAndCalcRectMeasures) {
  FontDc d(400, 300, Font(-16, "arial"));
  const char *text = "The quick brown fox jumps over the lazy dog and runs away";
  TEXTMETRICA tm = d.Metrics();
  RECT calc{10, 10, 150, 10};
  int h = DrawTextA(d.dc, text, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GT(h, tm.tmHeight * 2);
  EXPECT_EQ(h % tm.tmHeight, 0);
  EXPECT_EQ(calc.bottom - calc.top, h);
  EXPECT_LE(calc.right, 150);
  EXPECT_GT(calc.right, 100);
  EXPECT_EQ(InkBox(d).right, 0) << "calculating draws nothing";
  // Drawn into the measured rectangle, it stays inside it.
  RECT rc{10, 10, 150, 300};
  EXPECT_EQ(DrawTextA(d.dc, text, -1, &rc, DT_WORDBREAK), h);
  RECT ink = InkBox(d);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 150);
  EXPECT_LE(ink.bottom, 10 + h);
  // One line measures like its extent; explicit line breaks count.
  RECT one{0, 0, 0, 0};
  DrawTextA(d.dc, "Hello", -1, &one, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(one.right, d.Extent("Hello").cx);
  EXPECT_EQ(one.bottom, tm.tmHeight);
  RECT two{0, 0, 500, 0};
  EXPECT_EQ(DrawTextA(d.dc, "one\r\ntwo\nthree", -1, &two, DT_CALCRECT), 3 * tm.tmHeight);
  // A word longer than the line keeps a line of its own.
  RECT narrow{0, 0, 20, 0};
  EXPECT_EQ(DrawTextA(d.dc, "extraordinarily long", -1, &narrow, DT_WORDBREAK | DT_CALCRECT),
            2 * tm.tmHeight);
}

TEST(GdiText, AmpersandUnderlinesTheNextLetterUnlessNoPrefix) {
  FontDc a(200, 40, Font(-16, "arial bold")), b(200, 40, Font(-16, "arial bold"));
  RECT rc{0, 0, 200, 40};
  RECT calcA = rc, calcB = rc;
  DrawTextA(a.dc, "&Done", -1, &calcA, DT_SINGLELINE | DT_CALCRECT);
  DrawTextA(b.dc, "&Done", -1, &calcB, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(calcA.right, a.Extent("Done").cx);
  EXPECT_EQ(calcB.right, b.Extent("&Done").cx);
  DrawTextA(a.dc, "&Done", -1, &rc, DT_SINGLELINE);
  TEXTMETRICA tm = a.Metrics();
  // The underline lies below the baseline, under the "D" only.
  int underlineRow = -1;
  for (int y = tm.tmAscent; y < tm.tmHeight && underlineRow < 0; ++y)
    if (a.At(3, y) != kPaper) underlineRow = y;
  ASSERT_GE(underlineRow, 0);
  int dWidth = a.Extent("D").cx;
  EXPECT_NE(a.At(dWidth - 2, underlineRow), kPaper);
  EXPECT_EQ(a.At(dWidth + 4, underlineRow), kPaper);
  // "&&" is a plain ampersand.
  RECT calcC = RECT{0, 0, 200, 40};
  DrawTextA(a.dc, "A&&B", -1, &calcC, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(calcC.right, a.Extent("A&B").cx);
}

TEST(GdiText, TextColourBackgroundModeAndClipping) {
  FontDc d(120, 40, Font(-24, "arial bold"));
  SetTextColor(d.dc, RGB(200, 0, 0));
  RECT rc{10, 5, 110, 35};
  DrawTextA(d.dc, "Mm", -1, &rc, DT_SINGLELINE);
  bool solid = false, blended = false;
  for (int y = 0; y < d.h; ++y)
    for (int x = 0; x < d.w; ++x) {
      COLORREF c = d.At(x, y);
      if (c == RGB(200, 0, 0)) solid = true;
      // Antialiased edges mix the text colour into the paper.
      if (c != kPaper && c != RGB(200, 0, 0)) {
        blended = true;
        EXPECT_EQ(GetGValue(c), GetBValue(c)) << x << "," << y;
        EXPECT_NEAR(GetRValue(c), 255 - 55 * (255 - GetBValue(c)) / 255, 1) << x << "," << y;
      }
    }
  EXPECT_TRUE(solid);
  EXPECT_TRUE(blended);

  // Opaque: the whole text cell takes the background colour.
  FontDc o(120, 40, Font(-16, "arial"));
  SetBkMode(o.dc, OPAQUE);
  SetBkColor(o.dc, RGB(0, 0, 255));
  TextOutA(o.dc, 5, 5, "ab", 2);
  SIZE ext = o.Extent("ab");
  RECT ink = InkBox(o);
  EXPECT_EQ(ink.left, 5);
  EXPECT_EQ(ink.top, 5);
  EXPECT_EQ(ink.right, 5 + ext.cx);
  EXPECT_EQ(ink.bottom, 5 + ext.cy);
  EXPECT_EQ(o.At(5, 5), RGB(0, 0, 255));

  // Text is clipped to its rectangle unless DT_NOCLIP.
  FontDc c(120, 60, Font(-32, "arial bold"));
  RECT small{10, 10, 30, 20};
  DrawTextA(c.dc, "WWW", -1, &small, DT_SINGLELINE);
  ink = InkBox(c);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 30);
  EXPECT_LE(ink.bottom, 20);
  DrawTextA(c.dc, "WWW", -1, &small, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkBox(c).right, 30);
}

TEST(GdiText, TextOutAlignment) {
  struct Case {
    UINT align;
    int dx, dy;  // expected cell offset from the reference point, in units of width/ascent
  } cases[] = {{TA_LEFT | TA_TOP, 0, 0},
               {TA_RIGHT | TA_TOP, -2, 0},
               {TA_CENTER | TA_TOP, -1, 0},
               {TA_LEFT | TA_BASELINE, 0, -1},
               {TA_LEFT | TA_BOTTOM, 0, -2}};
  for (const Case &c : cases) {
    FontDc d(300, 120, Font(-20, "arial"));
    SetBkMode(d.dc, OPAQUE);
    SetBkColor(d.dc, RGB(0, 255, 0));  // the cell shows as a green box
    SetTextAlign(d.dc, c.align);
    SIZE ext = d.Extent("Hello");
    TEXTMETRICA tm = d.Metrics();
    TextOutA(d.dc, 150, 60, "Hello", 5);
    RECT ink = InkBox(d);
    int left = 150 + (c.dx == -2 ? -ext.cx : c.dx == -1 ? -ext.cx / 2 : 0);
    int top = 60 + (c.dy == -1 ? -tm.tmAscent : c.dy == -2 ? -tm.tmHeight : 0);
    EXPECT_EQ(ink.left, left) << c.align;
    EXPECT_EQ(ink.top, top) << c.align;
    EXPECT_EQ(ink.right - ink.left, ext.cx);
  }
}
