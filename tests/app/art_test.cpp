// The painting cursor and the icon as the program loads them from its resources.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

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

// Every size Windows shows from 96 to 192 dpi, the largest as PNG as Vista and later read it,
// the others as 32-bit DIBs of their size (the 32-pixel one is the About box's).
TEST(ArtTest, TheIconComesInTheSizesTheSystemShows) {
  const std::vector<uint8_t> ico = ReadBytes(std::string(TB_GEN_DIR) + "/icons/TintabelIcon.ico");
  ASSERT_GE(ico.size(), 6u);
  ASSERT_EQ(1, apptest::Field<uint16_t>(ico, 2));  // an icon, not a cursor
  const int count = apptest::Field<uint16_t>(ico, 4);
  std::set<int> sizes;
  for (int i = 0; i < count; i++) {
    const size_t entry = 6 + 16 * static_cast<size_t>(i);
    ASSERT_LE(entry + 16, ico.size());
    const int size = ico[entry] == 0 ? 256 : ico[entry];
    EXPECT_EQ(ico[entry], ico[entry + 1]) << "square, " << size << " pixels";
    sizes.insert(size);
    const uint32_t bytes = apptest::Field<uint32_t>(ico, entry + 8);
    const uint32_t offset = apptest::Field<uint32_t>(ico, entry + 12);
    ASSERT_LE(static_cast<size_t>(offset) + bytes, ico.size()) << size << " pixels";
    const uint8_t *image = ico.data() + offset;
    if (size == 256) {
      EXPECT_EQ(0, std::memcmp(image, "\x89PNG\r\n\x1a\n", 8)) << "the 256-pixel image as PNG";
    } else {
      EXPECT_EQ(40u, apptest::Field<uint32_t>(ico, offset)) << size << " pixels: a DIB header";
      EXPECT_EQ(size, static_cast<int>(apptest::Field<uint32_t>(ico, offset + 4))) << size;
      EXPECT_EQ(32, apptest::Field<uint16_t>(ico, offset + 14)) << size << " pixels: 32 bits";
    }
  }
  EXPECT_EQ((std::set<int>{16, 24, 32, 48, 64, 256}), sizes);
  tbw::CursorImage icon;
  ASSERT_TRUE(tbw::LoadResourceCursorImage("ICON", "TintabelIcon", &icon));
  EXPECT_GT(Alpha(icon, icon.width / 2, icon.height / 2), 200u);
}

}  // namespace
