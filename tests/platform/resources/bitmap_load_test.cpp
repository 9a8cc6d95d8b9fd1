// LoadBitmapA: bitmap resources of each depth the art uses become screen bitmaps with the
// file's pixels.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/core/contracts.h"
#include "platform/resources/dib_decode.h"
#include "winapi.h"

namespace {

TEST(LoadBitmap, ByNameAndNumberGivesTheFilesPixels) {
  tbh::Reset();
  HINSTANCE inst = GetModuleHandleA(nullptr);
  struct Case {
    LPCSTR name;
    const char *what;
  };
  const Case cases[] = {
      {"QuitBtn", "named"},
      {"topbottomborder", "named, any case"},
      {MAKEINTRESOURCEA(101), "numbered swatch"},
      {MAKEINTRESOURCEA(91), "numbered family button"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    tbw::ResourceData res;
    ASSERT_TRUE(tbw::FindEmbeddedResource(RT_BITMAP, c.name, &res));
    tbw::DecodedImage expected;
    ASSERT_TRUE(tbw::DecodeBmpFile(res.data, res.size, &expected));

    HBITMAP bitmap = LoadBitmapA(inst, c.name);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info = {};
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, expected.width);
    EXPECT_EQ(info.bmHeight, expected.height);
    EXPECT_EQ(info.bmBitsPixel, 32);  // like the screen, whatever the file's depth

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    int wrong = 0;
    for (int y = 0; y < expected.height; y += 3)
      for (int x = 0; x < expected.width; x += 3) {
        const uint32_t argb = expected.argb[y * expected.width + x];
        const COLORREF want = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
        wrong += GetPixel(dc, x, y) != want;
      }
    EXPECT_EQ(wrong, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
  EXPECT_EQ(LoadBitmapA(inst, "NoSuchBitmap"), nullptr);
  EXPECT_EQ(LoadBitmapA(inst, MAKEINTRESOURCEA(99)), nullptr);
  EXPECT_EQ(LoadBitmapA(nullptr, "QuitBtn"), nullptr);  // the system's bitmaps: none here
}

}  // namespace
