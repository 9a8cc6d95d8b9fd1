// What the text calls need of any font, whichever renders it (fonts.cpp, fonts_web.cpp).
#include "gdi/fonts.h"
#include "tbw/gdi.h"

namespace tbw::gdi {
namespace {

// Characters 0x80..0x9F of the Windows Latin-1 code page; the rest match Unicode.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

uint32_t Cp1252CodePoint(uint8_t ch) {
  return (ch >= 0x80 && ch < 0xA0) ? kCp1252High[ch - 0x80] : ch;
}

Font &DcFont(Dc *dc) {
  FontObject *f = GetFontObject(dc->font);
  if (!f) f = GetFontObject(static_cast<HFONT>(StockObject(SYSTEM_FONT)));
  return FontOf(*f);
}

int TextWidth(Font &font, const char *s, int n) {
  int w = 0;
  for (int i = 0; i < n; ++i) w += font.GlyphFor(static_cast<uint8_t>(s[i])).advance;
  return w;
}

}  // namespace tbw::gdi
