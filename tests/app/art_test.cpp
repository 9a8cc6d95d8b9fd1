// The painting cursor and the icon as the program loads them from its resources.
#include <gtest/gtest.h>

#include <cstdint>

#include "app_fixture.h"
#include "core/contracts.h"

namespace {

uint32_t Alpha(const tbw::CursorImage &img, int x, int y) {
  return img.argb[static_cast<size_t>(y) * img.width + x] >> 24;
}

TEST(ArtTest, TheCursorsHotSpotIsTheCrayonsTip) {
  tbw::CursorImage cursor;
  ASSERT_TRUE(tbw::LoadResourceCursorImage("CURSOR", "EditCursor", &cursor));
  ASSERT_EQ(32, cursor.width);
  ASSERT_EQ(32, cursor.height);
  // The tip points down and left: no solid pixel lies further that way than the hot spot.
  EXPECT_GE(Alpha(cursor, cursor.hotX, cursor.hotY), 128u);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++)
      if (Alpha(cursor, x, y) >= 128) {
        EXPECT_GE(x - y, cursor.hotX - cursor.hotY - 1) << x << "," << y;
      }
  // Transparent round it, so that it shows over any colour.
  EXPECT_EQ(0u, Alpha(cursor, 31, 31));
  EXPECT_EQ(0u, Alpha(cursor, 0, 0));
}

TEST(ArtTest, TheIconComesInTheSizesTheSystemShows) {
  const std::vector<uint8_t> ico = ReadBytes(std::string(TB_GEN_DIR) + "/icons/TintabelIcon.ico");
  ASSERT_GE(ico.size(), 6u);
  ASSERT_EQ(1, tbt::BmpField<uint16_t>(ico, 2));  // an icon, not a cursor
  const int count = tbt::BmpField<uint16_t>(ico, 4);
  bool has32 = false, has16 = false;
  for (int i = 0; i < count; i++) {
    const size_t entry = 6 + 16 * static_cast<size_t>(i);
    ASSERT_LE(entry + 16, ico.size());
    has32 = has32 || (ico[entry] == 32 && ico[entry + 1] == 32);
    has16 = has16 || (ico[entry] == 16 && ico[entry + 1] == 16);
  }
  EXPECT_TRUE(has32);
  EXPECT_TRUE(has16);
  tbw::CursorImage icon;
  ASSERT_TRUE(tbw::LoadResourceCursorImage("ICON", "TintabelIcon", &icon));
  EXPECT_GT(Alpha(icon, icon.width / 2, icon.height / 2), 200u);
}

}  // namespace
