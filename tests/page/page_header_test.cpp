// 8-bit pages whose headers say something other than what the program keeps: each loads as
// the 8-bit page it is, draws exactly its pixels, and saves into a file that loads again.
#include <gtest/gtest.h>

#include <string>

#include "page_test_util.h"

namespace {

using PageHeaders = PageDirTest;

// Index of page point (x, y) in the test pages, never 225 so blank pixels stand out.
BYTE IndexAt(int x, int y) { return BYTE((x * 7 + y * 3) % 200 + 1); }
RGBQUAD ColourOf(int i) { return RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0}; }

struct Odd {
  const char *what;
  int w, h;
  size_t field;         // header offset to overwrite, 0 for none
  uint32_t value;       // its new value
  size_t gap;           // bytes put between the colour table and the pixels (bfOffBits moves)
  int pixelsRead;       // how many pixel bytes the page really has
  int pixelsHeld = -1;  // the file cut after this many pixel bytes; -1 for all of them
};

// A 660 x 460 page that claims 24 bits would draw three times its buffer.
const Odd kOdd[] = {
    {"16 bits a pixel", 660, 460, 28, 16, 0, 303600},
    {"24 bits a pixel", 660, 460, 28, 24, 0, 303600},
    {"32 bits a pixel", 660, 460, 28, 32, 0, 303600},
    {"2 bits a pixel", 16, 8, 28, 2, 0, 128},
    {"264 bits a pixel", 16, 8, 28, 264, 0, 128},
    {"400 bits a pixel", 16, 8, 28, 400, 0, 128},
    {"run-length compressed", 16, 8, 30, 1, 0, 128},
    {"bit fields", 16, 8, 30, 3, 0, 128},
    {"pixels further on", 16, 8, 0, 0, 500, 128},
    {"more pixel bytes than pixels", 16, 8, 34, 200, 0, 128},
    {"fewer pixel bytes than pixels", 16, 8, 34, 50, 0, 128},
    {"no pixel bytes", 16, 8, 34, 0, 0, 128},
    {"no pixel bytes, a whole page", 660, 460, 34, 0, 0, 303600},
    {"fewer pixel bytes than pixels, a whole page", 660, 460, 34, 1000, 0, 303600},
    {"fewer pixel bytes than pixels, file cut short", 16, 8, 34, 50, 0, 100, 100},
    {"no pixel bytes, file cut short", 16, 8, 34, 0, 0, 70, 70},
    {"no pixel bytes, file ends at the colour table", 16, 8, 34, 0, 0, 0, 0},
};

Bytes OddFile(const Odd &c) {
  Bytes file = EightBitFile(c.w, c.h, IndexAt, ColourOf);
  if (c.gap) {
    file.insert(file.begin() + 1078, c.gap, 0xEE);
    Put32(file, 10, 1078 + c.gap);
  }
  if (c.field == 28)
    Put16(file, 28, uint16_t(c.value));
  else if (c.field)
    Put32(file, c.field, c.value);
  if (c.pixelsHeld >= 0) file.resize(1078 + c.gap + c.pixelsHeld);
  return file;
}

TEST_F(PageHeaders, OddEightBitHeadersLoadAsThePageTheyHoldAndSaveIntoAPageThatLoads) {
  for (const Odd &c : kOdd) {
    SCOPED_TRACE(c.what);
    memset(lpDib, 7, PAGE_BUFFER_BYTES);  // the previous page's paint
    WriteBytes("ODD.TB3", OddFile(c));
    ASSERT_EQ(1, LoadPage("ODD.TB3"));

    const BITMAPINFOHEADER &bi = bmiPage.bmiHeader;
    const DWORD pixels = c.w * c.h;
    EXPECT_EQ(8, bi.biBitCount);
    EXPECT_EQ(DWORD(BI_RGB), bi.biCompression);
    EXPECT_EQ(pixels, bi.biSizeImage);
    EXPECT_EQ(1078u, DWORD(bmfhPage.bfOffBits));
    EXPECT_EQ(1078 + pixels, DWORD(bmfhPage.bfSize));
    // What the file holds, and blank where it holds nothing: none of the previous page.
    int wrong = 0;
    for (int y = 0; y < c.h; y++)
      for (int x = 0; x < c.w; x++) {
        const int at = (c.h - 1 - y) * c.w + x;
        wrong += *PagePixel(x, y) != (at < c.pixelsRead ? IndexAt(x, y) : BLANK_INDEX);
      }
    EXPECT_EQ(0, wrong);

    // Drawn in its own colours, pixel for pixel.
    HDC hdc = GetDC(hwndMain);
    EXPECT_EQ(1, DrawPage(hdc));
    ReleaseDC(hwndMain, hdc);
    tbh::Pump();
    const int probes[][2] = {{0, 0}, {c.w - 1, 0}, {c.w / 2, c.h / 2}, {c.w - 1, c.h - 1}};
    for (const auto &p : probes) {
      const RGBQUAD q = ColourOf(*PagePixel(p[0], p[1]));
      EXPECT_EQ(uint32_t(q.rgbRed << 16 | q.rgbGreen << 8 | q.rgbBlue),
                tbh::Pixel(PAGE_LEFT + p[0], PAGE_TOP + p[1]))
          << p[0] << "," << p[1];
    }

    // The save is a page file that loads back as the same page.
    auto page = [&] {
      Bytes b = PageInMemory();
      b.resize(1078 + pixels);  // the buffer past the page is not the page's
      return b;
    };
    const Bytes before = page();
    ASSERT_EQ(1, SavePage("ODD.TB3"));
    EXPECT_EQ(1078 + pixels, ReadBytes("ODD.TB3").size());
    memset(lpDib, 9, PAGE_BUFFER_BYTES);
    tbh::AnswerMessageBoxes({IDOK});
    ASSERT_EQ(1, LoadPage("ODD.TB3"));
    EXPECT_EQ(before, page());
  }
  EXPECT_TRUE(tbh::MessageBoxes().empty());
}

}  // namespace
