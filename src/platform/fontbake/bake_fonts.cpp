// tb_bake_fonts LIST OUT.cpp: renders every font LIST asks for with the desktop build's fonts
// (fontconfig and FreeType, as the program on Linux draws them) and writes their metrics and
// glyphs as the table of gdi/baked_fonts.h. LIST holds one request a line, "face|height|weight"
// as CreateFontA takes them; '#' starts a comment.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gdi/fonts.h"
#include "gdi/objects.h"
#include "winapi.h"

namespace {

std::string Quoted(const std::string &s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tb_bake_fonts LIST OUT.cpp\n");
    return 2;
  }
  std::ifstream list(argv[1]);
  if (!list) {
    std::fprintf(stderr, "tb_bake_fonts: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream coverage, glyphs, fonts;
  std::set<std::string> keys;
  size_t covered = 0, glyphCount = 0, fontCount = 0;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t a = line.find('|'), b = line.find('|', a + 1);
    if (a == std::string::npos || b == std::string::npos) {
      std::fprintf(stderr, "tb_bake_fonts: not face|height|weight: %s\n", line.c_str());
      return 1;
    }
    const std::string face = line.substr(0, a);
    const int height = std::stoi(line.substr(a + 1, b - a - 1));
    const int weight = std::stoi(line.substr(b + 1));
    HFONT h = CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                          face.c_str());
    tbw::gdi::FontObject *object = tbw::gdi::GetFontObject(h);
    if (!object) return 1;
    const std::string key = tbw::gdi::RequestOf(*object).key;
    if (!keys.insert(key).second) continue;  // another line asked for the same font
    tbw::gdi::Font &font = tbw::gdi::FontOf(*object);
    const tbw::gdi::FontMetrics &m = font.Metrics();
    fonts << "    {" << Quoted(key) << ", " << Quoted(font.Family()) << ", " << Quoted(font.Style())
          << ", {" << m.height << ", " << m.ascent << ", " << m.descent << ", " << m.internalLeading
          << ", " << m.externalLeading << ", " << m.aveCharWidth << ", " << m.maxCharWidth << ", "
          << m.weight << ", " << m.italic << ", " << m.underline << ", " << m.strikeOut << ", "
          << m.underlinePos << ", " << m.underlineThickness << ", " << m.strikePos << "}, "
          << glyphCount << "},\n";
    for (int ch = 0; ch < 256; ++ch) {
      const tbw::gdi::Glyph &g = font.GlyphFor(static_cast<uint8_t>(ch));
      glyphs << "    {" << g.width << ", " << g.height << ", " << g.left << ", " << g.top << ", "
             << g.advance << ", " << covered << "},\n";
      for (uint8_t c : g.coverage) coverage << static_cast<int>(c) << ',';
      if (!g.coverage.empty()) coverage << '\n';
      covered += g.coverage.size();
      ++glyphCount;
    }
    ++fontCount;
    DeleteObject(h);
  }
  std::ofstream out(argv[2]);
  out << "// Written by tb_bake_fonts from " << argv[1] << ".\n"
      << "#include \"gdi/baked_fonts.h\"\n\nnamespace tbw::gdi {\n\n"
      << "const uint8_t kBakedCoverage[] = {\n"
      << coverage.str() << "0};\n\nconst BakedGlyph kBakedGlyphs[] = {\n"
      << glyphs.str() << "};\n\nconst BakedFont kBakedFonts[] = {\n"
      << fonts.str() << "};\n\nconst unsigned kBakedFontCount = " << fontCount
      << ";\n\n}  // namespace tbw::gdi\n";
  return out ? 0 : 1;
}
