// Loading, converting, saving and drawing the page; the pages refused and what stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_test_util.h"

namespace {

using PageFile = PageDirTest;

// A line-art pattern with lines along the edges and a diagonal, so rows, columns and the
// bottom-up order all show.
bool Pattern(int x, int y) { return x == 0 || y == 0 || x == 659 || y == 459 || x == y + 100; }

TEST(ExpandLineArtRow, MostSignificantBitFirstSetBitsAreBlank) {
  const BYTE src[3] = {0xA5, 0x00, 0xFF};
  BYTE dst[24];
  ExpandLineArtRow(src, dst, 3);
  const std::vector<BYTE> expected = {225, 0,   225, 0,   0,   225, 0,   225,  // 0xA5
                                      0,   0,   0,   0,   0,   0,   0,   0,    // 0x00
                                      225, 225, 225, 225, 225, 225, 225, 225};
  EXPECT_EQ(expected, std::vector<BYTE>(dst, dst + 24));
}

TEST_F(PageFile, LineArtConvertsToAnEightBitPageWithTheProgramsColours) {
  const PageHeader h;
  const Bytes file = LineArtFile(h, Pattern);
  WriteBytes("ART.TB3", file);
  ASSERT_EQ(1, LoadPage("ART.TB3"));
  EXPECT_TRUE(tbh::MessageBoxes().empty());

  const BITMAPINFOHEADER &bi = bmiPage.bmiHeader;
  // Rewritten so the page in memory describes itself.
  EXPECT_EQ(8, bi.biBitCount);
  EXPECT_EQ(0u, bi.biClrUsed);
  EXPECT_EQ(303600u, bi.biSizeImage);
  EXPECT_EQ(1078u, DWORD(bmfhPage.bfOffBits));
  EXPECT_EQ(304678u, DWORD(bmfhPage.bfSize));
  // Carried over as read, the clear flag included.
  EXPECT_EQ(h.type, WORD(bmfhPage.bfType));
  EXPECT_EQ(1, WORD(bPageClear));
  EXPECT_EQ(h.reserved2, WORD(bmfhPage.bfReserved2));
  EXPECT_EQ(40u, bi.biSize);
  EXPECT_EQ(660, bi.biWidth);
  EXPECT_EQ(460, bi.biHeight);
  EXPECT_EQ(h.planes, bi.biPlanes);
  EXPECT_EQ(h.compression, bi.biCompression);
  EXPECT_EQ(h.xPels, bi.biXPelsPerMeter);
  EXPECT_EQ(h.yPels, bi.biYPelsPerMeter);
  EXPECT_EQ(h.clrImportant, bi.biClrImportant);

  // The colours of the template; each entry's fourth byte is the byte read there.
  for (int i = 0; i < 256; i++) {
    SCOPED_TRACE(i);
    const RGBQUAD &q = bmiPage.bmiColors[i];
    EXPECT_EQ(palTemplate[i].red, q.rgbRed);
    EXPECT_EQ(palTemplate[i].green, q.rgbGreen);
    EXPECT_EQ(palTemplate[i].blue, q.rgbBlue);
    EXPECT_EQ(file[57 + 4 * i], q.rgbReserved);
  }

  // Every pixel line or blank, in place; the padding bits of the rows left no trace.
  int wrong = 0;
  for (int y = 0; y < 460; y++)
    for (int x = 0; x < 660; x++) wrong += *PagePixel(x, y) != (Pattern(x, y) ? 0 : 225);
  EXPECT_EQ(0, wrong);
}

TEST_F(PageFile, PagePointsAreCountedFromTheTopRowsStoredBottomUp) {
  WriteBytes("ART.TB3", LineArtFile(PageHeader{}, [](int x, int y) { return x == 0 && y == 0; }));
  ASSERT_EQ(1, LoadPage("ART.TB3"));
  EXPECT_EQ(lpDib + 459 * 660, PagePixel(0, 0));
  EXPECT_EQ(lpDib + 659, PagePixel(659, 459));
  EXPECT_EQ(LINE_INDEX, lpDib[459 * 660]);
  EXPECT_EQ(BLANK_INDEX, lpDib[0]);
}

TEST_F(PageFile, SavedPageIsTheEightBitFileAndLoadsBackTheSame) {
  WriteBytes("ART.TB3", LineArtFile(PageHeader{}, Pattern));
  ASSERT_EQ(1, LoadPage("ART.TB3"));
  *PagePixel(5, 5) = 117;  // some paint
  const Bytes before = PageInMemory();

  ASSERT_EQ(1, SavePage("ART.TB3"));
  const Bytes saved = ReadBytes("ART.TB3");
  ASSERT_EQ(304678u, saved.size());
  EXPECT_EQ(Bytes(before.begin(), before.begin() + 1078),
            Bytes(saved.begin(), saved.begin() + 1078));
  EXPECT_EQ(Bytes(lpDib, lpDib + 303600), Bytes(saved.begin() + 1078, saved.end()));

  memset(lpDib, 7, PAGE_BUFFER_BYTES);
  memset(&bmiPage, 0, sizeof bmiPage);
  ASSERT_EQ(1, LoadPage("ART.TB3"));
  EXPECT_EQ(before, PageInMemory());
  EXPECT_EQ(1, WORD(bPageClear)) << "the clear flag travels with the page";
  EXPECT_FALSE(std::filesystem::exists("ART.TB3.tmp"));
}

TEST_F(PageFile, EightBitPageKeepsItsOwnColoursAndIsDrawnInThem) {
  // A small page with its own colour table: index i shows (i, 255 - i, 7).
  auto colour = [](int i) { return RGBQUAD{7, BYTE(255 - i), BYTE(i), BYTE(i ^ 0x5A)}; };
  auto index = [](int x, int y) { return BYTE((x + 3 * y) % 256); };
  const Bytes file = EightBitFile(8, 4, index, colour, 1);
  WriteBytes("OWN.TB3", file);
  ASSERT_EQ(1, LoadPage("OWN.TB3"));
  const Bytes loaded = PageInMemory();
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 1078), Bytes(loaded.begin(), loaded.begin() + 1078));
  EXPECT_EQ(1, WORD(bPageClear));

  HDC hdc = GetDC(hwndMain);
  EXPECT_EQ(1, DrawPage(hdc));
  ReleaseDC(hwndMain, hdc);
  tbh::Pump();
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 8; x++) {
      const int i = index(x, y);
      EXPECT_EQ(uint32_t(i << 16 | (255 - i) << 8 | 7), tbh::Pixel(70 + x, 70 + y))
          << x << "," << y;
    }
  EXPECT_EQ(0u, tbh::Pixel(78, 70)) << "nothing drawn beside the page";
  EXPECT_EQ(0u, tbh::Pixel(69, 70));
}

TEST_F(PageFile, DrawPageWithoutABufferDrawsNothing) {
  BYTE *saved = lpDib;
  lpDib = nullptr;
  HDC hdc = GetDC(hwndMain);
  EXPECT_EQ(0, DrawPage(hdc));
  lpDib = saved;
  EXPECT_EQ(1, DrawPage(hdc)) << "no page loaded yet: nothing to draw, but no failure";
  ReleaseDC(hwndMain, hdc);
  tbh::Pump();
  EXPECT_EQ(0u, tbh::Pixel(70, 70));
}

TEST_F(PageFile, MissingFileShowsItsNameAndLeavesThePage) {
  WriteBytes("ART.TB3", LineArtFile(PageHeader{}, Pattern));
  ASSERT_EQ(1, LoadPage("ART.TB3"));
  const Bytes before = PageInMemory();
  tbh::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(0, LoadPage("BAT.TB3"));
  const auto boxes = tbh::MessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("The file BAT.TB3 is missing.", boxes[0].text);
  EXPECT_EQ("Tintabel", boxes[0].caption);
  EXPECT_EQ(unsigned(MB_ICONEXCLAMATION), boxes[0].type);
  EXPECT_EQ(before, PageInMemory());
}

struct Refused {
  const char *name;
  std::function<Bytes()> file;
};

Bytes EightBit(int w, int h) {
  return EightBitFile(
      w, h, [](int, int) { return BYTE(3); },
      [](int i) {
        return RGBQUAD{BYTE(i), 0, 0, 0};
      });
}
Bytes WithField(Bytes b, size_t at, uint32_t v) {
  Put32(b, at, v);
  return b;
}
Bytes Cut(Bytes b, size_t n) {
  b.resize(b.size() - n);
  return b;
}
PageHeader LineArt(int w, int h) {
  PageHeader p;
  p.w = w;
  p.h = h;
  return p;
}

// Each limit that keeps the page inside its buffer, and damaged files.
const Refused kRefused[] = {
    {"wrong magic", [] { return WithField(EightBit(8, 4), 0, 'B' | 'M' << 8 | 0x1234 << 16); }},
    {"shorter than its file header",
     [] {
       return Bytes{'T', 'B', 0, 0, 0};
     }},
    {"shorter than its info header", [] { return Cut(HeaderBytes(PageHeader{}), 10); }},
    {"info header not 40 bytes", [] { return WithField(EightBit(8, 4), 14, 108); }},
    {"width not a multiple of 4", [] { return LineArtFile(LineArt(662, 4), Pattern); }},
    {"width zero", [] { return WithField(EightBit(8, 4), 18, 0); }},
    {"width negative", [] { return WithField(EightBit(8, 4), 18, uint32_t(-8)); }},
    {"height zero", [] { return WithField(EightBit(8, 4), 22, 0); }},
    {"top-down page", [] { return WithField(EightBit(8, 4), 22, uint32_t(-4)); }},
    {"more pixels than the buffer", [] { return LineArtFile(LineArt(660, 461), Pattern); }},
    {"huge width and height",
     [] { return WithField(WithField(EightBit(8, 4), 18, 65536), 22, 65536); }},
    {"8-bit pixel count over the buffer", [] { return WithField(EightBit(8, 4), 34, 303601); }},
    {"8-bit pixels cut short", [] { return Cut(EightBit(8, 4), 1); }},
    {"8-bit colour table cut short", [] { return Cut(EightBit(8, 4), 32 + 500); }},
    {"line-art rows cut short", [] { return Cut(LineArtFile(PageHeader{}, Pattern), 1); }},
    {"pixels placed past the end", [] { return WithField(EightBit(8, 4), 10, 5000); }},
};

TEST_F(PageFile, RefusedPagesShowTheBoxAndLeaveThePageAsItWas) {
  WriteBytes("GOOD.TB3", LineArtFile(PageHeader{}, Pattern));
  ASSERT_EQ(1, LoadPage("GOOD.TB3"));
  *PagePixel(10, 10) = 200;
  const Bytes before = PageInMemory();
  size_t shown = 0;
  for (const Refused &c : kRefused) {
    SCOPED_TRACE(c.name);
    WriteBytes("BAD.TB3", c.file());
    tbh::AnswerMessageBoxes({IDOK});
    EXPECT_EQ(0, LoadPage("BAD.TB3"));
    const auto boxes = tbh::MessageBoxes();
    ASSERT_EQ(++shown, boxes.size());
    EXPECT_EQ("This is not a tintabel page.", boxes.back().text);
    EXPECT_EQ("Tintabel", boxes.back().caption);
    EXPECT_EQ(unsigned(MB_OK), boxes.back().type);
    EXPECT_EQ(before, PageInMemory());
  }
}

TEST_F(PageFile, SmallerPagesWithinTheLimitsLoad) {
  // The limits refuse only what does not fit: a 4 x 1 line-art page and an 8-bit page of
  // exactly the buffer's size both load.
  WriteBytes("TINY.TB3", LineArtFile(LineArt(4, 1), [](int x, int) { return x == 1; }));
  ASSERT_EQ(1, LoadPage("TINY.TB3"));
  EXPECT_EQ(4, PageWidth());
  EXPECT_EQ((std::vector<BYTE>{225, 0, 225, 225}), std::vector<BYTE>(lpDib, lpDib + 4));
  WriteBytes("FULL.TB3", EightBit(660, 460));
  EXPECT_EQ(1, LoadPage("FULL.TB3"));
  EXPECT_TRUE(tbh::MessageBoxes().empty());
}

TEST_F(PageFile, FailedSaveReportsFailureAndKeepsTheOldFile) {
  WriteBytes("ART.TB3", LineArtFile(PageHeader{}, Pattern));
  ASSERT_EQ(1, LoadPage("ART.TB3"));
  const Bytes old = ReadBytes("ART.TB3");
  // The temporary file cannot be made: a folder stands in its place.
  std::filesystem::create_directory("ART.TB3.tmp");
  std::filesystem::create_directory("ART.TB3.tmp/x");
  tbh::AnswerMessageBoxes({IDOK, IDOK});
  EXPECT_EQ(0, SavePage("ART.TB3"));
  EXPECT_EQ(old, ReadBytes("ART.TB3"));
  EXPECT_EQ(0, SavePage("no-such-folder/ART.TB3"));
  ASSERT_EQ(2u, tbh::MessageBoxes().size()) << "each failed save is told";
  EXPECT_EQ(
      "The colouring could not be saved in the file no-such-folder/ART.TB3 because the "
      "file could not be written.",
      tbh::MessageBoxes()[1].text);
}

TEST_F(PageFile, NoPageInMemoryNeverReplacesAFile) {
  const Bytes file = LineArtFile(PageHeader{}, Pattern);
  WriteBytes("ART.TB3", file);
  EXPECT_EQ(0, SavePage("ART.TB3")) << "nothing has been loaded: W = H = 0";
  EXPECT_EQ(file, ReadBytes("ART.TB3"));
}

}  // namespace
