// What the text calls need of any font, whichever renders it (fonts.cpp, fonts_web.cpp).
#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

#include "gdi/fonts.h"
#include "tbw/gdi.h"

namespace tbw::gdi {
namespace {

// Characters 0x80..0x9F of the Windows Latin-1 code page; the rest match Unicode.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The family to look for when a program names none or a Windows system face.
constexpr const char *kDefaultFamily = "Liberation Sans";

// Expects a name already in lower case, since the comparisons are exact. An empty name counts as a
// system face, so an object without a face gets the default family.
bool IsSystemFace(const std::string &lower) {
  return lower.empty() || lower == "system" || lower == "ms sans serif" ||
         lower == "ms shell dlg" || lower == "ms shell dlg 2" || lower == "default";
}

}  // namespace

// The table covers just 0x80 to 0x9F, so the range test must come before the lookup: 0x80 gives
// 0x20AC, while 0xA0 passes through unchanged.
uint32_t Cp1252CodePoint(uint8_t ch) {
  return (ch >= 0x80 && ch < 0xA0) ? kCp1252High[ch - 0x80] : ch;
}

void SplitFaceName(const std::string &face, std::string *family, int *weight, bool *italic) {
  static const struct {
    const char *word;
    int weight;
    bool italic;
  } kWords[] = {{"thin", FW_THIN, false},
                {"light", FW_LIGHT, false},
                {"regular", FW_NORMAL, false},
                {"normal", FW_NORMAL, false},
                {"medium", FW_MEDIUM, false},
                {"semibold", FW_SEMIBOLD, false},
                {"demibold", FW_SEMIBOLD, false},
                {"bold", FW_BOLD, false},
                {"heavy", FW_HEAVY, false},
                {"black", FW_HEAVY, false},
                {"italic", 0, true},
                {"oblique", 0, true}};
  std::vector<std::string> words;
  std::istringstream in(face);
  // Splitting on white space drops extra blanks, so the family put together below has single
  // spaces between its words.
  for (std::string w; in >> w;) words.push_back(w);
  *weight = 0;
  *italic = false;
  // Style words are taken from the end only, and a lone word is always the family.
  while (words.size() > 1) {
    std::string lower = words.back();
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    bool found = false;
    for (const auto &k : kWords) {
      if (lower == k.word) {
        // With several weight words the heaviest wins, whatever their order: "Foo Bold Light"
        // gives 700. The slant words carry weight 0 and leave the weight alone.
        if (k.weight) *weight = std::max(*weight, k.weight);
        *italic = *italic || k.italic;
        found = true;
      }
    }
    // The first word from the end that is no style word stops the search, so "Black Forest Italic"
    // loses "Italic" but keeps "Black Forest" as its family.
    if (!found) break;
    words.pop_back();
  }
  family->clear();
  for (size_t i = 0; i < words.size(); ++i) *family += (i ? " " : "") + words[i];
}

// The key is built last, from the resolved family, weight and slant, so "Arial Bold" at weight 400
// and "Arial" at weight 700 share a font if the rest agrees. The browser build compares this same
// text with the keys of its rendered fonts, so a change of format must reach those too.
FontRequest RequestOf(const FontObject &f) {
  FontRequest r;
  int nameWeight = 0;
  bool nameItalic = false;
  SplitFaceName(f.face, &r.family, &nameWeight, &nameItalic);
  std::string lower = r.family;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (IsSystemFace(lower)) r.family = kDefaultFamily;
  r.weight = f.weight > 0 ? f.weight : FW_NORMAL;
  // A weight word in the name counts only when the object asks for nothing special: "Arial Bold"
  // with weight 0 or 400 becomes 700, but with 300 it stays 300.
  if (nameWeight && (f.weight == 0 || f.weight == FW_NORMAL)) r.weight = nameWeight;
  r.italic = f.italic || nameItalic;
  std::ostringstream key;
  key << r.family << '|' << r.weight << '|' << r.italic << '|' << f.height << '|' << f.underline
      << '|' << f.strikeOut;
  r.key = key.str();
  return r;
}

// A handle that leads to no font object falls back to the stock system font, which has to exist
// because the result is dereferenced.
Font &DcFont(Dc *dc) {
  FontObject *f = GetFontObject(dc->font);
  if (!f) f = GetFontObject(static_cast<HFONT>(StockObject(SYSTEM_FONT)));
  return FontOf(*f);
}

int TextWidth(Font &font, const char *s, int n) {
  int w = 0;
  // The width is the plain sum of the advances, without kerning; n of zero or less gives 0.
  for (int i = 0; i < n; ++i) w += font.GlyphFor(static_cast<uint8_t>(s[i])).advance;
  return w;
}

}  // namespace tbw::gdi
