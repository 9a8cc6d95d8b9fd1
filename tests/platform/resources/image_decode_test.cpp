// Decoding of bitmap files of every depth and of cursor and icon files, from small images
// built here byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/contracts.h"
#include "platform/resources/cursor_decode.h"
#include "platform/resources/dib_decode.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes &b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes &b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A test picture: colour of (x, y), and its palette index for the indexed depths.
int IndexAt(int x, int y, int colours) { return (x * 3 + y * 5) % colours; }
uint32_t PaletteColour(int i) { return 0x102030u * static_cast<uint32_t>(i + 1) & 0xFFFFFF; }
uint32_t TrueColour(int x, int y) { return (x * 40) << 16 | (y * 30) << 8 | ((x + y) * 9 & 0xFF); }

// A packed DIB (info header, colour table, rows) of w x h at `bpp`; rows bottom-up unless
// `topDown`. `alpha` is the fourth byte of 32-bit pixels; `iconMask` appends an AND mask
// (pixels with x == 0 transparent) and doubles the header's height, as in .ico images.
Bytes MakeDib(int w, int h, int bpp, bool topDown, uint8_t alpha = 0, bool iconMask = false) {
  Bytes b;
  const int colours = bpp <= 8 ? 1 << bpp : 0;
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(w));
  Put32(b, static_cast<uint32_t>(iconMask ? 2 * h : topDown ? -h : h));
  Put16(b, 1);
  Put16(b, static_cast<uint32_t>(bpp));
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, static_cast<uint32_t>(colours));
  Put32(b, 0);
  for (int i = 0; i < colours; ++i) Put32(b, PaletteColour(i));
  const size_t stride = (static_cast<size_t>(w) * bpp + 31) / 32 * 4;
  for (int r = 0; r < h; ++r) {
    const int y = topDown ? r : h - 1 - r;
    Bytes row(stride, 0);
    for (int x = 0; x < w; ++x) {
      const int i = colours ? IndexAt(x, y, colours) : 0;
      const uint32_t c = TrueColour(x, y);
      switch (bpp) {
        case 1:
          row[x / 8] |= static_cast<uint8_t>(i << (7 - x % 8));
          break;
        case 4:
          row[x / 2] |= static_cast<uint8_t>(x % 2 ? i : i << 4);
          break;
        case 8:
          row[x] = static_cast<uint8_t>(i);
          break;
        case 24:
          row[3 * x] = c & 0xFF, row[3 * x + 1] = (c >> 8) & 0xFF, row[3 * x + 2] = c >> 16;
          break;
        case 32:
          row[4 * x] = c & 0xFF, row[4 * x + 1] = (c >> 8) & 0xFF, row[4 * x + 2] = c >> 16;
          row[4 * x + 3] = alpha;
          break;
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  if (iconMask) {
    const size_t maskStride = (static_cast<size_t>(w) + 31) / 32 * 4;
    for (int r = 0; r < h; ++r) {
      Bytes row(maskStride, 0);
      row[0] = 0x80;  // x == 0
      b.insert(b.end(), row.begin(), row.end());
    }
  }
  return b;
}

Bytes MakeBmpFile(const Bytes &dib) {
  Bytes f = {'B', 'M'};
  Put32(f, static_cast<uint32_t>(14 + dib.size()));
  Put32(f, 0);
  uint32_t tableBytes = 0;
  const uint32_t bpp = dib[14] | dib[15] << 8;
  if (bpp <= 8) tableBytes = 4u << bpp;
  Put32(f, 14 + 40 + tableBytes);
  f.insert(f.end(), dib.begin(), dib.end());
  return f;
}

uint32_t Expected(int x, int y, int bpp) {
  return 0xFF000000u | (bpp <= 8 ? PaletteColour(IndexAt(x, y, 1 << bpp)) : TrueColour(x, y));
}

TEST(BitmapDecode, EveryDepthBothRowOrdersAndOddWidths) {
  for (int bpp : {1, 4, 8, 24, 32}) {
    for (bool topDown : {false, true}) {
      for (int w : {1, 7, 13}) {
        SCOPED_TRACE(testing::Message()
                     << bpp << " bpp, width " << w << (topDown ? " top-down" : ""));
        const int h = 5;
        const Bytes file = MakeBmpFile(MakeDib(w, h, bpp, topDown));
        tbw::DecodedImage img;
        ASSERT_TRUE(tbw::DecodeBmpFile(file.data(), file.size(), &img));
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) wrong += img.argb[y * w + x] != Expected(x, y, bpp);
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

TEST(BitmapDecode, MalformedFilesAreRefused) {
  const Bytes good = MakeBmpFile(MakeDib(8, 4, 8, false));
  tbw::DecodedImage img;
  ASSERT_TRUE(tbw::DecodeBmpFile(good.data(), good.size(), &img));
  const std::vector<std::pair<std::string, std::function<void(Bytes &)>>> damage = {
      {"magic", [](Bytes &b) { b[0] = 'X'; }},
      {"truncated rows", [](Bytes &b) { b.resize(b.size() - 1); }},
      {"truncated header", [](Bytes &b) { b.resize(30); }},
      {"bits offset past the end", [](Bytes &b) { b[10] = 0xFF, b[11] = 0xFF, b[12] = 0xFF; }},
      {"zero width", [](Bytes &b) { b[18] = b[19] = b[20] = b[21] = 0; }},
      {"huge height", [](Bytes &b) { b[24] = 0x7F; }},
      {"depth 7", [](Bytes &b) { b[28] = 7; }},
      {"run-length", [](Bytes &b) { b[30] = 1; }},
      {"header size", [](Bytes &b) { b[14] = 12; }},
  };
  for (const auto &[what, change] : damage) {
    SCOPED_TRACE(what);
    Bytes b = good;
    change(b);
    EXPECT_FALSE(tbw::DecodeBmpFile(b.data(), b.size(), &img));
  }
  // Bit fields under a header longer than 40 bytes yet too short to hold the masks, in a
  // block that ends with it: refused without reading past it.
  Bytes shortMasks(44, 0);
  shortMasks[0] = 44, shortMasks[4] = 1, shortMasks[8] = 1, shortMasks[14] = 32, shortMasks[16] = 3;
  EXPECT_FALSE(tbw::DecodeDib(shortMasks.data(), shortMasks.size(), 0, false, &img));
}

// A .cur (kind 2) or .ico (kind 1) file holding the given images.
Bytes MakeCursorFile(int kind, const std::vector<std::pair<Bytes, std::pair<int, int>>> &images,
                     int hotX = 0, int hotY = 0) {
  Bytes f;
  Put16(f, 0);
  Put16(f, static_cast<uint32_t>(kind));
  Put16(f, static_cast<uint32_t>(images.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const auto &[dib, size] : images) {
    f.push_back(static_cast<uint8_t>(size.first));
    f.push_back(static_cast<uint8_t>(size.second));
    f.push_back(0);
    f.push_back(0);
    Put16(f, static_cast<uint32_t>(kind == 2 ? hotX : 1));
    Put16(f, static_cast<uint32_t>(kind == 2 ? hotY : dib[14]));
    Put32(f, static_cast<uint32_t>(dib.size()));
    Put32(f, offset);
    offset += static_cast<uint32_t>(dib.size());
  }
  for (const auto &image : images) f.insert(f.end(), image.first.begin(), image.first.end());
  return f;
}

TEST(CursorDecode, MaskedCursorKeepsItsHotSpotAndTransparency) {
  const Bytes file = MakeCursorFile(2, {{MakeDib(32, 32, 8, false, 0, true), {32, 32}}}, 3, 29);
  tbw::CursorImage img;
  ASSERT_TRUE(tbw::DecodeCursorFile(file.data(), file.size(), &img));
  EXPECT_EQ(img.width, 32);
  EXPECT_EQ(img.height, 32);
  EXPECT_EQ(img.hotX, 3);
  EXPECT_EQ(img.hotY, 29);
  EXPECT_EQ(img.argb[5 * 32 + 0], 0u);  // masked out
  EXPECT_EQ(img.argb[5 * 32 + 1], Expected(1, 5, 8));
}

TEST(CursorDecode, IconPicksThirtyTwoPixelsAndUsesItsAlpha) {
  const Bytes file = MakeCursorFile(1, {{MakeDib(16, 16, 32, false, 0x80, true), {16, 16}},
                                        {MakeDib(32, 32, 32, false, 0x80, true), {32, 32}},
                                        {MakeDib(48, 48, 24, false, 0, true), {48, 48}}});
  tbw::CursorImage img;
  ASSERT_TRUE(tbw::DecodeCursorFile(file.data(), file.size(), &img));
  EXPECT_EQ(img.width, 32);
  EXPECT_EQ(img.hotX, 16);  // an icon points with its centre
  EXPECT_EQ(img.hotY, 16);
  // Its own alpha wins over the mask.
  EXPECT_EQ(img.argb[3 * 32 + 0], 0x80000000u | TrueColour(0, 3));
  // A damaged directory is refused.
  Bytes bad = file;
  bad[2] = 3;
  EXPECT_FALSE(tbw::DecodeCursorFile(bad.data(), bad.size(), &img));
  bad = file;
  bad.resize(6 + 16 * 3 + 10);
  EXPECT_FALSE(tbw::DecodeCursorFile(bad.data(), bad.size(), &img));
}

// A size can be asked for; an image stored as PNG (a 256-pixel one) is never the one chosen,
// even as the largest, since only DIBs are decoded.
TEST(CursorDecode, IconPicksTheWantedSizeAndPassesOverPng) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.resize(200, 0);
  const Bytes file = MakeCursorFile(1, {{png, {0, 0}},
                                        {MakeDib(16, 16, 32, false, 0x80, true), {16, 16}},
                                        {MakeDib(24, 24, 32, false, 0x80, true), {24, 24}},
                                        {MakeDib(32, 32, 32, false, 0x80, true), {32, 32}}});
  const struct { int want, got; } cases[] = {{16, 16}, {24, 24}, {32, 32}, {256, 32}, {64, 32}};
  for (const auto &c : cases) {
    tbw::CursorImage img;
    ASSERT_TRUE(tbw::DecodeCursorFile(file.data(), file.size(), &img, c.want)) << c.want;
    EXPECT_EQ(c.got, img.width) << c.want << " pixels wanted";
    EXPECT_EQ(c.got, img.height) << c.want << " pixels wanted";
  }
}

}  // namespace
