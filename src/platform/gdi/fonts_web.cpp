// The browser build's fonts: no FreeType or fontconfig there. Until the glyphs are made at
// build time, text keeps its metrics (the Windows rules on an em of the asked height) and
// draws nothing.
#include <algorithm>
#include <cmath>
#include <memory>

#include "gdi/fonts.h"
#include "tbw/gdi.h"

namespace tbw::gdi {
namespace {

class BlankFont final : public Font {
 public:
  explicit BlankFont(const FontObject &req) {
    const int h = req.height == 0 ? -16 : req.height;
    const int em = h < 0 ? -h : std::max(1, h * 2048 / (1854 + 434));
    m_.ascent = static_cast<int>(std::lround(em * 1854.0 / 2048));
    m_.descent = static_cast<int>(std::lround(em * 434.0 / 2048));
    m_.height = m_.ascent + m_.descent;
    m_.weight = req.weight > 0 ? req.weight : FW_NORMAL;
    m_.italic = req.italic;
    m_.underline = req.underline;
    m_.strikeOut = req.strikeOut;
    glyph_.advance = std::max(1, em / 2);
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

Font &FontOf(FontObject &f) {
  if (!f.font) f.font = std::make_shared<BlankFont>(f);
  return *f.font;
}

}  // namespace tbw::gdi
