// The colour each index shows, and the colour table a converted page gets.
#include <gtest/gtest.h>

#include "page/colours.h"

namespace {

struct Expected {
  int index;
  BYTE red, green, blue;
};

// The line and blank indices, and the first and last shade of every family.
const Expected kColours[] = {
    {0, 0, 0, 0},         {1, 25, 25, 25},      {28, 247, 248, 242},  {29, 32, 32, 34},
    {56, 255, 255, 255},  {57, 203, 199, 196},  {84, 222, 215, 223},  {85, 0, 0, 0},
    {112, 247, 221, 204}, {113, 205, 57, 55},   {117, 255, 0, 0},     {140, 133, 136, 191},
    {141, 0, 51, 102},    {168, 153, 255, 255}, {169, 0, 86, 32},     {196, 200, 236, 183},
    {197, 199, 80, 38},   {224, 255, 253, 208}, {225, 239, 239, 239},
};

TEST(Colours, IndicesShowTheirColours) {
  EXPECT_EQ(226, nPaintColours);
  EXPECT_EQ(0, LINE_INDEX);
  EXPECT_EQ(225, BLANK_INDEX);
  for (const Expected &e : kColours) {
    SCOPED_TRACE(e.index);
    EXPECT_EQ(e.red, PaintColours[e.index].red);
    EXPECT_EQ(e.green, PaintColours[e.index].green);
    EXPECT_EQ(e.blue, PaintColours[e.index].blue);
  }
}

TEST(Colours, TemplateIsThePaintColoursThenBlackAndWhiteLast) {
  BuildColourTemplate();
  for (int i = 0; i < 256; i++) {
    SCOPED_TRACE(i);
    const PAINTRGB want = i < nPaintColours ? PaintColours[i]
                          : i < 255         ? PAINTRGB{0, 0, 0}
                                            : PAINTRGB{255, 255, 255};
    EXPECT_EQ(want.red, palTemplate[i].red);
    EXPECT_EQ(want.green, palTemplate[i].green);
    EXPECT_EQ(want.blue, palTemplate[i].blue);
  }
}

TEST(Colours, CopyFillsTheDibColourTableAndKeepsEachFourthByte) {
  BuildColourTemplate();
  RGBQUAD table[256];
  for (int i = 0; i < 256; i++) table[i] = RGBQUAD{1, 2, 3, BYTE(i * 7)};
  CopyColourTemplate(table);
  const BYTE *bytes = reinterpret_cast<const BYTE *>(table);
  // Index 117 is red: blue, green, red, then the byte that was there.
  EXPECT_EQ(0, bytes[117 * 4]);
  EXPECT_EQ(0, bytes[117 * 4 + 1]);
  EXPECT_EQ(255, bytes[117 * 4 + 2]);
  EXPECT_EQ(BYTE(117 * 7), bytes[117 * 4 + 3]);
  for (int i = 0; i < 256; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(palTemplate[i].red, table[i].rgbRed);
    EXPECT_EQ(palTemplate[i].green, table[i].rgbGreen);
    EXPECT_EQ(palTemplate[i].blue, table[i].rgbBlue);
    EXPECT_EQ(BYTE(i * 7), table[i].rgbReserved);
  }
  EXPECT_EQ(239, table[225].rgbRed);
  EXPECT_EQ(0, table[240].rgbGreen);
  EXPECT_EQ(255, table[255].rgbBlue);
}

}  // namespace
