// Fonts rendered ahead of time, for the browser build (which has no FreeType): the glyphs the
// desktop build's fonts give, written out by src/platform/fontbake for the requests in
// resources/web/fonts.txt.
#pragma once
#include <cstdint>

#include "gdi/fonts.h"

namespace tbw::gdi {

struct BakedGlyph {
  int16_t width, height, left, top, advance;
  uint32_t coverage;  // offset into kBakedCoverage
};

struct BakedFont {
  const char *key;  // RequestOf(...).key
  const char *family, *style;
  FontMetrics metrics;
  uint32_t firstGlyph;  // 256 glyphs from here in kBakedGlyphs, one per character
};

extern const uint8_t kBakedCoverage[];
extern const BakedGlyph kBakedGlyphs[];
extern const BakedFont kBakedFonts[];
extern const unsigned kBakedFontCount;

}  // namespace tbw::gdi
