// DCs, bitmaps and the object rules the program relies on.
#include <gtest/gtest.h>

#include "gdi_util.h"

using gdit::MemDc;

// A bitmap in use by a DC refuses deletion and stays valid, unlike a brush, whose deletion is
// accepted and put off.
TEST(GdiObjects, SelectedBitmapCannotBeDeletedUntilDeselected) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(dc, 10, 10);
  HGDIOBJ prev = SelectObject(dc, bm);
  // A memory DC starts with a bitmap of its own, so even the first selection has a previous object
  // to return.
  ASSERT_NE(prev, nullptr);
  EXPECT_EQ(DeleteObject(bm), 0);
  // Deleting the DC first releases the bitmap; then it goes.
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(bm));
  // A deleted handle is gone for good.
  EXPECT_EQ(DeleteObject(bm), 0);
  BITMAP info;
  // The stale handle is also refused by queries, not just by a second deletion.
  EXPECT_EQ(GetObjectA(bm, sizeof info, &info), 0);
}

TEST(GdiObjects, BitmapIsSelectedIntoOneDcAtATime) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ oldA = SelectObject(a, bm);
  // The null result reports the refusal. The bitmap stays selected in the first DC, as the next
  // selection there shows by returning it.
  EXPECT_EQ(SelectObject(b, bm), nullptr);
  // Selecting another bitmap returns the previous one and frees it.
  EXPECT_EQ(SelectObject(a, oldA), bm);
  // This succeeds only because the selection above took the bitmap out of its DC.
  EXPECT_TRUE(DeleteObject(bm));
  DeleteDC(a);
  DeleteDC(b);
}

TEST(GdiObjects, CompatibleBitmapTakesTheFormatOfTheDc) {
  // A fresh memory DC holds a 1 x 1 black-and-white bitmap, so its compatible bitmaps are
  // black and white; a colour bitmap selected into it makes later ones colour.
  HDC mem = CreateCompatibleDC(nullptr);
  // Made before any colour bitmap is selected, as the format is taken from the bitmap the DC holds
  // at the time of the call.
  HBITMAP mono = CreateCompatibleBitmap(mem, 20, 10);
  BITMAP info{};
  ASSERT_EQ(GetObjectA(mono, sizeof info, &info), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmWidth, 20);
  EXPECT_EQ(info.bmHeight, 10);
  EXPECT_EQ(info.bmPlanes, 1);
  EXPECT_EQ(info.bmWidthBytes, 4);  // 20 bits padded to 16-bit words

  HBITMAP colour = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ def = SelectObject(mem, colour);
  BITMAP defInfo{};
  // The bitmap pushed out by the first selection is the DC's default one, and it can be queried
  // like any other.
  GetObjectA(def, sizeof defInfo, &defInfo);
  EXPECT_EQ(defInfo.bmWidth, 1);
  EXPECT_EQ(defInfo.bmBitsPixel, 1);
  HBITMAP colour2 = CreateCompatibleBitmap(mem, 30, 5);
  GetObjectA(colour2, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 32);
  // 30 pixels of 4 bytes each make 120, which needs no padding.
  EXPECT_EQ(info.bmWidthBytes, 120);

  // A black-and-white bitmap keeps only black and white.
  HDC monoDc = CreateCompatibleDC(nullptr);
  SelectObject(monoDc, mono);
  // SetPixel returns the colour that was really stored, not the one asked for: the light grey
  // becomes white and the dark colour on the next line black.
  EXPECT_EQ(SetPixel(monoDc, 1, 1, RGB(200, 200, 200)), RGB(255, 255, 255));
  EXPECT_EQ(SetPixel(monoDc, 2, 1, RGB(40, 10, 90)), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(monoDc, 1, 1), RGB(255, 255, 255));

  SelectObject(mem, def);
  DeleteDC(mem);
  DeleteDC(monoDc);
  // Each deletion works because no DC holds the bitmap any more: one was replaced by the default
  // bitmap, one was released with its DC and one was never selected.
  for (HBITMAP h : {mono, colour, colour2}) EXPECT_TRUE(DeleteObject(h));
}

TEST(GdiObjects, GetObjectReportsSizeAndRejectsShortBuffers) {
  HBITMAP bm = CreateBitmap(3, 2, 1, 32, nullptr);
  // A null buffer asks for the size needed. With a real buffer, one byte too few gives 0 rather
  // than a partly filled structure.
  EXPECT_EQ(GetObjectA(bm, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
  BITMAP info{};
  EXPECT_EQ(GetObjectA(bm, sizeof(info) - 1, &info), 0);
  EXPECT_EQ(GetObjectA(nullptr, sizeof info, &info), 0);
  DeleteObject(bm);
}

// Deleting a stock object reports success but changes nothing, so a program may delete whatever
// handle it gets back. Asking again must return the same handle, before and after.
TEST(GdiObjects, StockObjectsAreSharedAndSurviveDeletion) {
  const int ids[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH,      DKGRAY_BRUSH,
                     BLACK_BRUSH, NULL_BRUSH,   WHITE_PEN,       BLACK_PEN,
                     NULL_PEN,    SYSTEM_FONT,  DEFAULT_GUI_FONT};
  for (int id : ids) {
    HGDIOBJ h = GetStockObject(id);
    ASSERT_NE(h, nullptr) << id;
    EXPECT_EQ(GetStockObject(id), h);
    EXPECT_TRUE(DeleteObject(h));
    EXPECT_EQ(GetStockObject(id), h);
  }
  EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
  // Still usable after the deletion attempts.
  MemDc m(4, 4, RGB(9, 9, 9));
  RECT r{0, 0, 2, 2};
  FillRect(m.dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(m.At(1, 1), RGB(255, 255, 255));
}

// A DC keeps a separate place for each kind of object. Selecting the pen therefore returns the old
// pen and leaves the brush chosen just before in place.
TEST(GdiObjects, SelectObjectReturnsThePreviousObjectOfItsKind) {
  MemDc m(4, 4);
  HBRUSH br = CreateSolidBrush(RGB(1, 2, 3));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
  HGDIOBJ oldBrush = SelectObject(m.dc, br);
  HGDIOBJ oldPen = SelectObject(m.dc, pen);
  EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  // Handles of different kinds never coincide.
  EXPECT_NE(static_cast<void *>(br), static_cast<void *>(pen));
  EXPECT_EQ(SelectObject(m.dc, oldBrush), br);
  EXPECT_EQ(SelectObject(m.dc, oldPen), pen);
  // Not a GDI object, or not a DC.
  EXPECT_EQ(SelectObject(m.dc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
  // A valid handle of the wrong kind is refused as well: here a brush stands where a DC is
  // expected.
  EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(br), pen), nullptr);
  // Both objects were taken out of the DC above, so they are free to go at once.
  EXPECT_TRUE(DeleteObject(br));
  EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiObjects, BrushDeletedWhileSelectedStaysUsableUntilDeselected) {
  MemDc m(4, 4);
  HBRUSH br = CreateSolidBrush(RGB(10, 200, 30));
  HGDIOBJ old = SelectObject(m.dc, br);
  EXPECT_TRUE(DeleteObject(br));
  // The DC still paints with the brush after its deletion was accepted, so the object must live on
  // for as long as it is selected.
  EXPECT_TRUE(PatBlt(m.dc, 0, 0, 4, 4, PATCOPY));
  EXPECT_EQ(m.At(3, 3), RGB(10, 200, 30));
  // The deleted brush is still reported as the previous object. This call ends its last use, and
  // only then does the handle become invalid.
  EXPECT_EQ(SelectObject(m.dc, old), br);
  EXPECT_EQ(DeleteObject(br), 0);  // gone once deselected
}

// A memory DC reports the screen's size and depth, not those of its own 1 x 1 black-and-white
// bitmap.
TEST(GdiObjects, DeviceCapsOfTheScreenAndMemoryDcs) {
  HDC mem = CreateCompatibleDC(nullptr);
  struct {
    int index, value;
  } caps[] = {{HORZRES, 800},
              {VERTRES, 600},
              {BITSPIXEL, 32},
              {PLANES, 1},
              {LOGPIXELSX, 96},
              {LOGPIXELSY, 96},
              {TECHNOLOGY, DT_RASDISPLAY}};
  for (auto c : caps) EXPECT_EQ(GetDeviceCaps(mem, c.index), c.value) << c.index;
  int raster = GetDeviceCaps(mem, RASTERCAPS);
  // The bits are tested one by one, so further capabilities may be set without failing the test.
  for (int bit : {RC_BITBLT, RC_STRETCHBLT, RC_STRETCHDIB, RC_DIBTODEV}) EXPECT_TRUE(raster & bit);
  EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 0);
  DeleteDC(mem);
}

// The first call of each setter shows the default of a new DC, such as opaque mode, a white
// background and black text. A second call shows that the first value was kept.
TEST(GdiObjects, DcStateSettersReturnThePreviousValue) {
  MemDc m(2, 2);
  EXPECT_EQ(SetBkMode(m.dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(m.dc, OPAQUE), TRANSPARENT);
  EXPECT_EQ(SetBkColor(m.dc, RGB(1, 2, 3)), RGB(255, 255, 255));
  EXPECT_EQ(SetTextColor(m.dc, RGB(4, 5, 6)), RGB(0, 0, 0));
  EXPECT_EQ(SetTextColor(m.dc, 0), RGB(4, 5, 6));
  EXPECT_EQ(SetStretchBltMode(m.dc, COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(SetTextAlign(m.dc, TA_CENTER), static_cast<UINT>(TA_LEFT));
  POINT p{};
  // The point argument may be null when the old position is not wanted. The second move reads back
  // the position set here.
  MoveToEx(m.dc, 5, 6, nullptr);
  MoveToEx(m.dc, 0, 0, &p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  EXPECT_EQ(SetBkColor(nullptr, 0), CLR_INVALID);
}
