// Fonts: faces found through fontconfig, sized and rendered with FreeType.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi/objects.h"

namespace tbw::gdi {

// An antialiased glyph: coverage 0..255, placed relative to the pen position on the baseline.
struct Glyph {
  int width = 0, height = 0;
  int left = 0, top = 0;  // offset of the bitmap's top-left from the pen (top: up is positive)
  int advance = 0;
  std::vector<uint8_t> coverage;
};

struct FontMetrics {
  int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0;
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  int underlinePos = 0, underlineThickness = 1;  // below the baseline
  int strikePos = 0;                             // above the baseline
};

// One face at one size. Glyphs are rendered on first use and kept.
class Font {
 public:
  virtual ~Font() = default;
  virtual const FontMetrics &Metrics() const = 0;
  // The glyph for an 8-bit character of the Windows Latin-1 code page.
  virtual const Glyph &GlyphFor(uint8_t ch) = 0;
  // Family and style that were found, e.g. "Liberation Sans" and "Bold".
  virtual std::string Family() const = 0;
  virtual std::string Style() const = 0;
};

// The Unicode code point of an 8-bit character of the Windows Latin-1 code page.
uint32_t Cp1252CodePoint(uint8_t ch);

// What a font object asks for once its face name is read: the family (a Windows system face
// is the default family), weight and slant, and the key of the fonts that look the same.
struct FontRequest {
  std::string family;
  int weight = 400;
  bool italic = false;
  std::string key;
};
FontRequest RequestOf(const FontObject &f);

// The font a font object stands for (resolved once, then cached on the object); never null.
Font &FontOf(FontObject &f);
// The font selected into a DC.
Font &DcFont(Dc *dc);

// Splits a face name such as "arial bold" into its family and the weight and slant its
// trailing words ask for. weight is 0 and italic false when the name says nothing.
void SplitFaceName(const std::string &face, std::string *family, int *weight, bool *italic);

// Pixel width of n characters.
int TextWidth(Font &font, const char *s, int n);

}  // namespace tbw::gdi
