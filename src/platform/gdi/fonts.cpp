#include "gdi/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

#include "tbw/gdi.h"

namespace tbw::gdi {
namespace {

std::mutex &FontMutex() {
  static std::mutex m;
  return m;
}

FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// Our own fontconfig configuration, released at exit so that leak checkers stay quiet.
FcConfig *Config() {
  static FcConfig *config = [] {
    FcConfig *c = FcInitLoadConfigAndFonts();
    std::atexit([] {
      std::lock_guard<std::mutex> lock(FontMutex());
      FcConfigDestroy(config);
      FcFini();
    });
    return c;
  }();
  return config;
}

struct FaceChoice {
  std::string file, family, style;
  int index = 0;
  bool embolden = false, oblique = false;
};

// The face built into the program (Liberation Sans, embedded at build time): what is drawn
// when fontconfig finds no font at all, so that no box is left without its words.
extern "C" const unsigned char tbw_builtin_font[], tbw_builtin_font_end[];
constexpr char kBuiltinFamily[] = "Liberation Sans (built in)";

// The two symbols bound one blob; as C++ sees two objects, their addresses are subtracted.
size_t BuiltinFontSize() {
  return reinterpret_cast<uintptr_t>(tbw_builtin_font_end) -
         reinterpret_cast<uintptr_t>(tbw_builtin_font);
}

FaceChoice BuiltinChoice(int weight, bool italic) {
  FaceChoice c;
  c.family = kBuiltinFamily;
  c.style = "Regular";
  c.embolden = weight >= FW_SEMIBOLD;
  c.oblique = italic;
  return c;
}

// Asks fontconfig for the best face; remembers the answers.
FaceChoice Choose(const std::string &family, int weight, bool italic) {
  static std::map<std::string, FaceChoice> cache;
  std::ostringstream key;
  key << family << '|' << weight << '|' << italic;
  auto it = cache.find(key.str());
  if (it != cache.end()) return it->second;

  FaceChoice c;
  FcConfig *config = Config();
  if (!config) return BuiltinChoice(weight, italic);
  FcPattern *pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern *match = FcFontMatch(config, pat, &result);
  if (match) {
    FcChar8 *s = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &s) == FcResultMatch)
      c.file = reinterpret_cast<char *>(s);
    if (FcPatternGetString(match, FC_FAMILY, 0, &s) == FcResultMatch)
      c.family = reinterpret_cast<char *>(s);
    if (FcPatternGetString(match, FC_STYLE, 0, &s) == FcResultMatch)
      c.style = reinterpret_cast<char *>(s);
    FcPatternGetInteger(match, FC_INDEX, 0, &c.index);
    int w = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &w);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    // Draw bold or slanted ourselves when no such face exists.
    c.embolden = weight >= FW_SEMIBOLD && w < FC_WEIGHT_DEMIBOLD;
    c.oblique = italic && slant == FC_SLANT_ROMAN;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  if (c.file.empty()) c = BuiltinChoice(weight, italic);
  cache[key.str()] = c;
  return c;
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

class FtFont : public Font {
 public:
  FtFont(const FaceChoice &choice, const FontObject &req, int weight) : choice_(choice) {
    m_.weight = weight;
    m_.italic = req.italic;
    m_.underline = req.underline;
    m_.strikeOut = req.strikeOut;
    if (!Library() || choice.file.empty() ||
        FT_New_Face(Library(), choice.file.c_str(), choice.index, &face_) != 0) {
      // No such file (or none found): the built-in face stands in.
      face_ = nullptr;
      if (Library() && FT_New_Memory_Face(Library(), tbw_builtin_font,
                                          static_cast<FT_Long>(BuiltinFontSize()), 0, &face_) != 0)
        face_ = nullptr;
      if (!choice.file.empty()) choice_ = BuiltinChoice(weight, req.italic);
    }
    double upm = face_ ? face_->units_per_EM : 2048;
    double winAscent = face_ ? face_->ascender : 1854, winDescent = face_ ? -face_->descender : 434;
    double strike = upm * 0.26;
    if (TT_OS2 *os2 =
            face_ ? static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2)) : nullptr) {
      if (os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
      }
      if (os2->yStrikeoutPosition > 0) strike = os2->yStrikeoutPosition;
    }
    // A negative height asks for the character (em) height, a positive one for the cell.
    int h = req.height;
    if (h == 0) h = -16;
    double em = h < 0 ? -h : h * upm / (winAscent + winDescent);
    double scale = em / upm;
    m_.ascent = Round(winAscent * scale);
    m_.descent = Round(winDescent * scale);
    if (h > 0) m_.descent = h - m_.ascent;
    m_.height = m_.ascent + m_.descent;
    m_.internalLeading = std::max(0, m_.height - Round(em));
    double lineGap = face_ ? face_->height - (winAscent + winDescent) : 0;
    m_.externalLeading = std::max(0, Round(lineGap * scale));
    m_.maxCharWidth = std::max(1, Round((face_ ? face_->max_advance_width : upm) * scale));
    m_.underlinePos = face_ ? std::max(1, Round(-face_->underline_position * scale)) : 2;
    m_.underlineThickness = face_ ? std::max(1, Round(face_->underline_thickness * scale)) : 1;
    m_.strikePos = std::max(1, Round(strike * scale));
    if (choice.embolden) m_.maxCharWidth += 1;
    if (face_) FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    em_ = em;
    // The average character width is that of an "x", as it is for outline fonts on Windows.
    glyphs_['x'] = Render('x');
    m_.aveCharWidth = glyphs_['x']->advance;
  }
  ~FtFont() override {
    if (face_) FT_Done_Face(face_);
  }

  const FontMetrics &Metrics() const override { return m_; }
  std::string Family() const override { return choice_.family; }
  std::string Style() const override {
    return choice_.embolden ? choice_.style + " (bold)" : choice_.style;
  }

  const Glyph &GlyphFor(uint8_t ch) override {
    std::lock_guard<std::mutex> lock(FontMutex());
    auto &slot = glyphs_[ch];
    if (!slot) slot = Render(ch);
    return *slot;
  }

 private:
  std::unique_ptr<Glyph> Render(uint8_t ch) {
    auto g = std::make_unique<Glyph>();
    g->advance = std::max(1, Round(em_ * 0.5));
    if (!face_) return g;
    FT_UInt index = FT_Get_Char_Index(face_, Cp1252CodePoint(ch));
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return g;
    FT_GlyphSlot slot = face_->glyph;
    if (choice_.embolden) FT_GlyphSlot_Embolden(slot);
    if (choice_.oblique) FT_GlyphSlot_Oblique(slot);
    g->advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap &bm = slot->bitmap;
    g->width = static_cast<int>(bm.width);
    g->height = static_cast<int>(bm.rows);
    g->left = slot->bitmap_left;
    g->top = slot->bitmap_top;
    g->coverage.resize(static_cast<size_t>(g->width) * g->height);
    for (int y = 0; y < g->height; ++y) {
      const uint8_t *row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      std::copy(row, row + g->width, g->coverage.begin() + static_cast<ptrdiff_t>(y) * g->width);
    }
    return g;
  }

  FaceChoice choice_;
  FT_Face face_ = nullptr;
  FontMetrics m_;
  double em_ = 16;
  std::array<std::unique_ptr<Glyph>, 256> glyphs_;
};

}  // namespace

Font &FontOf(FontObject &f) {
  if (f.font) return *f.font;
  const FontRequest want = RequestOf(f);
  // Fonts of the same face and size share one renderer.
  static std::map<std::string, std::shared_ptr<Font>> cache;
  std::shared_ptr<Font> font;
  {
    std::lock_guard<std::mutex> lock(FontMutex());
    auto it = cache.find(want.key);
    if (it != cache.end()) {
      font = it->second;
    } else {
      FontObject req = f;
      req.italic = want.italic;
      font =
          std::make_shared<FtFont>(Choose(want.family, want.weight, want.italic), req, want.weight);
      cache[want.key] = font;
    }
  }
  f.font = font;
  return *font;
}

}  // namespace tbw::gdi
