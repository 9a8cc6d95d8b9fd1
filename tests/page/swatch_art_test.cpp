// The picker's bitmaps as the build draws them: sizes, format, and swatches that show exactly
// the paint colours the fill paints.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bmp_read.h"
#include "page/colours.h"

namespace {

using swatch::Bmp8;
using swatch::ReadBmp;
using swatch::SwatchPath;

uint32_t Rgb(const PAINTRGB &c) { return (c.red << 16) | (c.green << 8) | c.blue; }

bool LooksDiffer(const Bmp8 &b) {
  for (int y = 0; y < 45; y++)
    for (int x = 0; x < 45; x++)
      if (b.At(x, y) != b.At(x, y + 45)) return true;
  return false;
}

TEST(SwatchArt, EveryBitmapIs46By90With8BitsPerPixel) {
  for (int r : {91, 98, 101, 224, 324}) {
    SCOPED_TRACE(r);
    Bmp8 b;
    ASSERT_TRUE(ReadBmp(SwatchPath(r), &b));
    EXPECT_EQ(46, b.w);
    EXPECT_EQ(90, b.h);
    EXPECT_EQ(0, b.compression);
  }
}

// Normal look: a disc of the colour inside a light ring; selected: a larger plain disc.
TEST(SwatchArt, SwatchesShowTheirPaintColourExactly) {
  for (int i = 1; i <= 224; i++) {
    SCOPED_TRACE(testing::Message() << "colour " << i);
    Bmp8 b;
    ASSERT_TRUE(ReadBmp(SwatchPath(100 + i), &b));
    ASSERT_EQ(46, b.w);
    ASSERT_EQ(90, b.h);
    const uint32_t colour = Rgb(PaintColours[i]);
    for (int dy : {-6, 0, 6})
      for (int dx : {-6, 0, 6}) {
        if (dx < 0 && dy < 0) continue;  // the normal look's gloss sits up there
        ASSERT_EQ(colour, b.At(22 + dx, 22 + dy)) << "normal look";
        ASSERT_EQ(colour, b.At(22 + dx, 67 + dy)) << "selected look";
      }
    // Sixteen pixels out from the centre the selected disc still shows the colour; the
    // normal look shows its light ring there.
    EXPECT_EQ(colour, b.At(22 + 16, 67));
    EXPECT_EQ(colour, b.At(22, 67 + 16));
    const uint32_t ring = b.At(22 + 16, 22);
    EXPECT_GE((ring >> 16 & 255) + (ring >> 8 & 255) + (ring & 255), 3u * 230) << std::hex << ring;
    EXPECT_TRUE(LooksDiffer(b));
  }
}

TEST(SwatchArt, FamilyBadgesHaveARaisedAndAFlattenedLook) {
  std::vector<Bmp8> badges(8);
  for (int f = 0; f < 8; f++) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(ReadBmp(SwatchPath(91 + f), &badges[f]));
    ASSERT_EQ(46, badges[f].w);
    ASSERT_EQ(90, badges[f].h);
    EXPECT_TRUE(LooksDiffer(badges[f]));
  }
  for (int f = 1; f < 8; f++) EXPECT_NE(badges[0].rgb, badges[f].rgb) << f;
}

}  // namespace
