#include "commdlg/ansi_text.h"

#include <cstdint>

#include "gdi/fonts.h"

namespace tbw::commdlg {
namespace {

char ToAnsi(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int ch = 0x80; ch < 0xA0; ++ch)
    if (gdi::Cp1252CodePoint(static_cast<uint8_t>(ch)) == cp && cp >= 0x100)
      return static_cast<char>(ch);
  return '?';
}

}  // namespace

std::string Utf8ToAnsi(const std::string &utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<uint8_t>(utf8[i]);
    int extra = b < 0x80           ? 0
                : (b >> 5) == 0x6  ? 1
                : (b >> 4) == 0xE  ? 2
                : (b >> 3) == 0x1E ? 3
                                   : -1;
    uint32_t cp = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
    bool ok = extra >= 0 && i + extra < utf8.size();
    for (int k = 1; ok && k <= extra; ++k) {
      auto c = static_cast<uint8_t>(utf8[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms and surrogates are malformed too.
    static constexpr uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    ok = ok && cp >= kLeast[extra < 0 ? 0 : extra] && !(cp >= 0xD800 && cp < 0xE000) &&
         cp <= 0x10FFFF;
    out += ok ? ToAnsi(cp) : '?';
    i += ok ? extra + 1 : 1;
  }
  return out;
}

}  // namespace tbw::commdlg
