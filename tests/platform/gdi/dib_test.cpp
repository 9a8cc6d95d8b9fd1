// StretchDIBits and SetDIBitsToDevice: formats, orientation, source origins, scan-line bands.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi_util.h"
#include "resources/dib_decode.h"

using gdit::Dib;
using gdit::MemDc;

namespace {

const COLORREF kK = RGB(0, 0, 0);

// Colour of picture pixel (x, y) in the test pattern: distinct everywhere.
COLORREF PatternColour(int x, int y) { return RGB(10 + x * 20, 10 + y * 20, 99); }

// An 8-bit DIB of w x h whose pixel (x, y) has index y * w + x, coloured by PatternColour.
Dib IndexedPattern(int w, int h, bool topDown) {
  Dib d(w, h, 8, topDown);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      d.SetColour(y * w + x, PatternColour(x, y));
      d.Set(x, y, y * w + x);
    }
  return d;
}

// Expects destination (dx + i, dy + j) to show picture pixel (px + i, py + j) over w x h.
void ExpectPicture(const MemDc &m, int dx, int dy, int px, int py, int w, int h) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      ASSERT_EQ(m.At(dx + i, dy + j), PatternColour(px + i, py + j))
          << "dest " << dx + i << "," << dy + j;
}

int CountNot(const MemDc &m, COLORREF c) {
  int n = 0;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) n += m.At(x, y) != c;
  return n;
}

}  // namespace

TEST(GdiDib, StretchDIBitsWholePictureBothOrientations) {
  for (bool topDown : {false, true}) {
    Dib d = IndexedPattern(5, 3, topDown);  // odd width: rows padded to 8 bytes
    MemDc m(9, 6, kK);
    EXPECT_EQ(StretchDIBits(m.dc, 2, 1, 5, 3, 0, 0, 5, 3, d.bits.data(), d.bmi(), DIB_RGB_COLORS,
                            SRCCOPY),
              3);
    ExpectPicture(m, 2, 1, 0, 0, 5, 3);
    EXPECT_EQ(CountNot(m, kK), 15) << topDown;
  }
}

TEST(GdiDib, StretchDIBitsSourceOriginCountsFromTheBottomOfABottomUpDib) {
  // ySrc = 0 is the bottom row of a bottom-up DIB and the top row of a top-down one.
  Dib up = IndexedPattern(4, 4, false), down = IndexedPattern(4, 4, true);
  MemDc a(4, 4, kK), b(4, 4, kK);
  StretchDIBits(a.dc, 0, 0, 2, 2, 1, 0, 2, 2, up.bits.data(), up.bmi(), DIB_RGB_COLORS, SRCCOPY);
  StretchDIBits(b.dc, 0, 0, 2, 2, 1, 0, 2, 2, down.bits.data(), down.bmi(), DIB_RGB_COLORS,
                SRCCOPY);
  ExpectPicture(a, 0, 0, 1, 2, 2, 2);  // bottom two picture rows
  ExpectPicture(b, 0, 0, 1, 0, 2, 2);  // top two
}

TEST(GdiDib, StretchDIBitsClipsSourceAndDestination) {
  Dib d = IndexedPattern(4, 4, false);
  MemDc m(4, 4, kK);
  // Destination partly outside on the left and top.
  StretchDIBits(m.dc, -1, -2, 4, 4, 0, 0, 4, 4, d.bits.data(), d.bmi(), DIB_RGB_COLORS, SRCCOPY);
  ExpectPicture(m, 0, 0, 1, 2, 3, 2);
  EXPECT_EQ(CountNot(m, kK), 6);
  // Source rectangle hanging off the DIB's right edge: only real pixels are drawn.
  MemDc n(4, 4, kK);
  StretchDIBits(n.dc, 0, 0, 3, 4, 2, 0, 3, 4, d.bits.data(), d.bmi(), DIB_RGB_COLORS, SRCCOPY);
  ExpectPicture(n, 0, 0, 2, 0, 2, 4);
  EXPECT_EQ(CountNot(n, kK), 8);
}

TEST(GdiDib, StretchDIBitsStretchesAndMirrors) {
  Dib d = IndexedPattern(2, 2, false);
  MemDc m(4, 4, kK);
  StretchDIBits(m.dc, 0, 0, 4, 4, 0, 0, 2, 2, d.bits.data(), d.bmi(), DIB_RGB_COLORS, SRCCOPY);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(m.At(x, y), PatternColour(x / 2, y / 2));
  MemDc r(2, 2, kK);
  StretchDIBits(r.dc, 2, 0, -2, 2, 0, 0, 2, 2, d.bits.data(), d.bmi(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(r.At(0, 0), PatternColour(1, 0));
  EXPECT_EQ(r.At(1, 1), PatternColour(0, 1));
}

TEST(GdiDib, PixelFormatsAndColourTables) {
  const COLORREF c0 = RGB(200, 10, 20), c1 = RGB(5, 150, 250), c2 = RGB(7, 8, 9);
  struct Case {
    int bpp, colours;
  } cases[] = {{1, -1}, {4, -1}, {4, 3}, {8, -1}, {8, 3}, {24, 0}, {32, 0}};
  for (const Case &c : cases) {
    // 9 pixels wide so that 1- and 4-bit rows cross byte boundaries and need padding.
    Dib d(9, 2, c.bpp, false, c.bpp <= 8 ? c.colours : -1);
    auto value = [&](int x, int y) -> uint32_t {
      int i = (x + y) % (c.bpp == 1 ? 2 : 3);
      COLORREF col = i == 0 ? c0 : i == 1 ? c1 : c2;
      if (c.bpp > 8) return (GetRValue(col) << 16) | (GetGValue(col) << 8) | GetBValue(col);
      return i;
    };
    if (c.bpp <= 8) {
      d.SetColour(0, c0);
      d.SetColour(1, c1);
      if (c.bpp > 1) d.SetColour(2, c2);
    }
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 9; ++x) d.Set(x, y, value(x, y));
    MemDc m(9, 2, RGB(1, 1, 1));
    ASSERT_EQ(
        SetDIBitsToDevice(m.dc, 0, 0, 9, 2, 0, 0, 0, 2, d.bits.data(), d.bmi(), DIB_RGB_COLORS), 2)
        << c.bpp;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 9; ++x) {
        int i = (x + y) % (c.bpp == 1 ? 2 : 3);
        ASSERT_EQ(m.At(x, y), i == 0 ? c0 : i == 1 ? c1 : c2) << c.bpp << " at " << x << "," << y;
      }
  }
}

TEST(GdiDib, IndexBeyondAShortColourTableIsBlack) {
  Dib d(2, 1, 8, false, 2);
  d.SetColour(0, RGB(1, 2, 3));
  d.SetColour(1, RGB(4, 5, 6));
  d.Set(0, 0, 1);
  d.Set(1, 0, 200);
  MemDc m(2, 1, RGB(9, 9, 9));
  StretchDIBits(m.dc, 0, 0, 2, 1, 0, 0, 2, 1, d.bits.data(), d.bmi(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(m.At(0, 0), RGB(4, 5, 6));
  EXPECT_EQ(m.At(1, 0), kK);
}

TEST(GdiDib, SetDIBitsToDeviceHalvesOfABottomUpPicture) {
  // The two calls a tiled print makes: the upper half from source point (0, H/2) counted from
  // the lower-left corner with all H scan lines, and the lower half from (0, 0) with only the
  // first H/2 scan lines in the buffer.
  const int W = 3, H = 6;
  Dib d = IndexedPattern(W, H, false);
  MemDc upper(W + 2, H / 2 + 2, kK), lower(W + 2, H / 2 + 2, kK);
  EXPECT_EQ(SetDIBitsToDevice(upper.dc, 1, 1, W, H / 2, 0, H / 2, 0, H, d.bits.data(), d.bmi(),
                              DIB_RGB_COLORS),
            H);
  ExpectPicture(upper, 1, 1, 0, 0, W, H / 2);
  EXPECT_EQ(CountNot(upper, kK), W * H / 2);
  EXPECT_EQ(SetDIBitsToDevice(lower.dc, 1, 0, W, H / 2, 0, 0, 0, H / 2, d.bits.data(), d.bmi(),
                              DIB_RGB_COLORS),
            H / 2);
  ExpectPicture(lower, 1, 0, 0, H / 2, W, H / 2);
  EXPECT_EQ(CountNot(lower, kK), W * H / 2);
}

TEST(GdiDib, SetDIBitsToDeviceDrawsOnlyTheBandItHolds) {
  // Bands of 2 scan lines each, given one after another, build the whole picture; each band
  // alone draws only its rows.
  const int W = 2, H = 6;
  for (bool topDown : {false, true}) {
    Dib d = IndexedPattern(W, H, topDown);
    MemDc whole(W, H, kK);
    for (int start = 0; start < H; start += 2) {
      // Scan lines start, start + 1 (from the bottom) are picture rows H-1-start, H-2-start.
      int topRow = H - 2 - start;  // the band's upper picture row
      const uint8_t *band = topDown ? d.Row(topRow) : d.Row(H - 1 - start);
      MemDc one(W, H, kK);
      EXPECT_EQ(
          SetDIBitsToDevice(one.dc, 0, 0, W, H, 0, 0, start, 2, band, d.bmi(), DIB_RGB_COLORS), 2);
      ExpectPicture(one, 0, topRow, 0, topRow, W, 2);
      EXPECT_EQ(CountNot(one, kK), 2 * W) << "band " << start << " topDown " << topDown;
      SetDIBitsToDevice(whole.dc, 0, 0, W, H, 0, 0, start, 2, band, d.bmi(), DIB_RGB_COLORS);
    }
    ExpectPicture(whole, 0, 0, 0, 0, W, H);
  }
}

TEST(GdiDib, SetDIBitsToDeviceSourcePointIsTheLowerLeftCorner) {
  Dib d = IndexedPattern(4, 4, false);
  MemDc m(4, 4, kK);
  // 2 x 2 rectangle whose lower-left corner is picture column 1, one row above the bottom.
  SetDIBitsToDevice(m.dc, 0, 0, 2, 2, 1, 1, 0, 4, d.bits.data(), d.bmi(), DIB_RGB_COLORS);
  ExpectPicture(m, 0, 0, 1, 1, 2, 2);
  EXPECT_EQ(CountNot(m, kK), 4);
}

TEST(GdiDib, BadHeadersAreRefused) {
  Dib d = IndexedPattern(2, 2, false);
  MemDc m(2, 2, kK);
  std::vector<uint8_t> info = d.info;
  reinterpret_cast<BITMAPINFOHEADER *>(info.data())->biBitCount = 7;
  auto *bad = reinterpret_cast<const BITMAPINFO *>(info.data());
  EXPECT_EQ(
      StretchDIBits(m.dc, 0, 0, 2, 2, 0, 0, 2, 2, d.bits.data(), bad, DIB_RGB_COLORS, SRCCOPY), 0);
  info = d.info;
  reinterpret_cast<BITMAPINFOHEADER *>(info.data())->biCompression = 1;  // run-length coded
  bad = reinterpret_cast<const BITMAPINFO *>(info.data());
  EXPECT_EQ(SetDIBitsToDevice(m.dc, 0, 0, 2, 2, 0, 0, 0, 2, d.bits.data(), bad, DIB_RGB_COLORS), 0);
  EXPECT_EQ(StretchDIBits(m.dc, 0, 0, 2, 2, 0, 0, 2, 2, nullptr, d.bmi(), DIB_RGB_COLORS, SRCCOPY),
            0);
  EXPECT_EQ(CountNot(m, kK), 0);
}

TEST(GdiDib, PageSizedTransferMatchesTheColourTable) {
  // The page: 660 x 460, 8 bits, 256 colours, bottom-up, drawn 1:1 at (70, 70) of 800 x 600.
  const int W = 660, H = 460;
  Dib d(W, H, 8, false);
  for (int i = 0; i < 256; ++i) d.SetColour(i, RGB(i, 255 - i, (i * 7) & 255));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) d.Set(x, y, (x * 3 + y * 5) & 255);
  MemDc m(800, 600, RGB(1, 2, 3));
  ASSERT_EQ(StretchDIBits(m.dc, 70, 70, W, H, 0, 0, W, H, d.bits.data(), d.bmi(), DIB_RGB_COLORS,
                          SRCCOPY),
            H);
  for (int y = 0; y < H; y += 7)
    for (int x = 0; x < W; x += 5) {
      int i = (x * 3 + y * 5) & 255;
      ASSERT_EQ(m.At(70 + x, 70 + y), RGB(i, 255 - i, (i * 7) & 255)) << x << "," << y;
    }
  EXPECT_EQ(m.At(69, 70), RGB(1, 2, 3));
  EXPECT_EQ(m.At(70 + W, 70 + H - 1), RGB(1, 2, 3));
  EXPECT_EQ(m.At(70, 70 + H), RGB(1, 2, 3));
}

// A 16-bit pixel reads the same whether the program draws it or a resource image holds it:
// channels of fewer than 8 bits scale to the nearest 8-bit value.
TEST(GdiDib, SixteenBitChannelsScaleAlikeOnScreenAndInImages) {
  struct Case {
    const char *name;
    bool bitfields;
    uint16_t pixel;
    COLORREF want;
  } cases[] = {
      {"555 mid", false, (16 << 10) | (16 << 5) | 16, RGB(132, 132, 132)},
      {"555 full", false, 0x7FFF, RGB(255, 255, 255)},
      {"565 mid", true, (16 << 11) | (32 << 5) | 16, RGB(132, 130, 132)},
      {"565 low", true, (1 << 11) | (1 << 5) | 1, RGB(8, 4, 8)},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> dib(40 + 12 + 4, 0);
    BITMAPINFOHEADER hdr{};
    hdr.biSize = 40;
    hdr.biWidth = 1;
    hdr.biHeight = 1;
    hdr.biPlanes = 1;
    hdr.biBitCount = 16;
    hdr.biCompression = c.bitfields ? 3 : BI_RGB;
    std::memcpy(dib.data(), &hdr, sizeof hdr);
    const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    if (c.bitfields) std::memcpy(dib.data() + 40, masks, sizeof masks);
    const size_t bitsAt = c.bitfields ? 52 : 40;
    std::memcpy(dib.data() + bitsAt, &c.pixel, 2);

    MemDc m(1, 1, kK);
    ASSERT_EQ(SetDIBitsToDevice(m.dc, 0, 0, 1, 1, 0, 0, 0, 1, dib.data() + bitsAt,
                                reinterpret_cast<const BITMAPINFO *>(dib.data()), DIB_RGB_COLORS),
              1)
        << c.name;
    EXPECT_EQ(m.At(0, 0), c.want) << c.name << ": drawn";

    tbw::DecodedImage img;
    ASSERT_TRUE(tbw::DecodeDib(dib.data(), dib.size(), bitsAt, false, &img)) << c.name;
    const uint32_t px = img.argb[0];
    EXPECT_EQ(RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF), c.want) << c.name << ": image";
  }
}
