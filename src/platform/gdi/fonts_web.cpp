// The browser build's fonts: no FreeType or fontconfig there, so the glyphs are those the
// desktop build renders, written out at build time (gdi/baked_fonts.h). A font that was not
// rendered keeps Liberation Sans' metrics at the asked height, draws nothing and says so once.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "gdi/baked_fonts.h"
#include "gdi/fonts.h"
#include "tbw/gdi.h"

namespace tbw::gdi {
namespace {

// Holds a reference into the constant tables and copies out glyphs as they are asked for.
class Baked final : public Font {
 public:
  explicit Baked(const BakedFont &f) : font_(f) {}
  const FontMetrics &Metrics() const override { return font_.metrics; }
  const Glyph &GlyphFor(uint8_t ch) override {
    // One flag per character: the first caller fills the glyph, others asking for it meanwhile
    // wait, and later calls return the same object.
    std::call_once(made_[ch], [&] {
      // Each font owns 256 consecutive entries, so the character code is the index from
      // firstGlyph.
      const BakedGlyph &b = kBakedGlyphs[font_.firstGlyph + ch];
      Glyph &g = glyphs_[ch];
      g.width = b.width;
      g.height = b.height;
      g.left = b.left;
      g.top = b.top;
      g.advance = b.advance;
      const uint8_t *c = kBakedCoverage + b.coverage;
      g.coverage.assign(c, c + static_cast<size_t>(b.width) * b.height);
    });
    return glyphs_[ch];
  }
  std::string Family() const override { return font_.family; }
  std::string Style() const override { return font_.style; }

 private:
  const BakedFont &font_;
  std::once_flag made_[256];
  Glyph glyphs_[256];
};

// Uses the desktop fallback numbers (2048, 1854, 434) and the same height rules. Height 16 gives
// em 14.3, ascent 13, descent 3 and an advance of 7, so layout works although the one shared glyph
// has no coverage.
class Blank final : public Font {
 public:
  explicit Blank(const FontObject &req) {
    const int h = req.height == 0 ? -16 : req.height;
    const double em = h < 0 ? -h : h * 2048.0 / (1854 + 434);
    m_.ascent = static_cast<int>(std::lround(em * 1854 / 2048));
    // For a positive height the descent is the remainder, so the cell is exactly as high as asked.
    m_.descent = h > 0 ? h - m_.ascent : static_cast<int>(std::lround(em * 434 / 2048));
    m_.height = m_.ascent + m_.descent;
    m_.weight = req.weight > 0 ? req.weight : FW_NORMAL;
    glyph_.advance = std::max(1, static_cast<int>(std::lround(em / 2)));
    m_.aveCharWidth = m_.maxCharWidth = glyph_.advance;
  }
  const FontMetrics &Metrics() const override { return m_; }
  const Glyph &GlyphFor(uint8_t) override { return glyph_; }
  std::string Family() const override { return "Liberation Sans"; }
  std::string Style() const override { return "Regular"; }

 private:
  FontMetrics m_;
  Glyph glyph_;
};

}  // namespace

// The object's own font is the short way; otherwise the map is searched by key under the lock, so
// fonts with equal keys share one instance.
Font &FontOf(FontObject &f) {
  if (f.font) return *f.font;
  const std::string key = RequestOf(f).key;
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<Font>> made;
  std::lock_guard<std::mutex> guard(lock);
  // Indexing adds an empty slot for a new key, and the reference lets the code below fill it in
  // place. A blank font is stored too, so its message appears once per key.
  auto &font = made[key];
  if (!font) {
    const BakedFont *end = kBakedFonts + kBakedFontCount;
    // The keys are compared as text, character for character, so a difference in the family's case
    // or in the sign of the height is a miss.
    const BakedFont *b = std::find_if(
        kBakedFonts, end, [&](const BakedFont &x) { return std::strcmp(x.key, key.c_str()) == 0; });
    if (b != end) {
      font = std::make_shared<Baked>(*b);
    } else {
      std::fprintf(stderr, "tintabel3: no rendered font %s (resources/web/fonts.txt)\n",
                   key.c_str());
      font = std::make_shared<Blank>(f);
    }
  }
  f.font = font;
  return *font;
}

}  // namespace tbw::gdi
