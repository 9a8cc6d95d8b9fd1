#include "dialogs/dialog_fonts.h"

#include <new>

const int FontPointSizes[FONT_SLOTS] = {8, 10, 11, 12, 18, 24, 36};

// -(p * 96 / 72) rounded to the nearest pixel.
const int FontHeights[FONT_MAX_POINTS + 1] = {
    0,   -1,  -3,  -4,  -5,  -7,  -8,  -9,  -11, -12, -13, -15, -16, -17, -19, -20, -21, -23, -24,
    -25, -27, -28, -29, -31, -32, -33, -35, -36, -37, -39, -40, -41, -43, -44, -45, -47, -48, -49,
    -51, -52, -53, -55, -56, -57, -59, -60, -61, -63, -64, -65, -67, -68, -69, -71, -72, -73, -75,
    -76, -77, -79, -80, -81, -83, -84, -85, -87, -88, -89, -91, -92, -93, -95, -96};

SIZED_FONT::SIZED_FONT(int nPointSize, LPCSTR pszFace) : pHeights(FontHeights) {
  hFont = CreateFontA(pHeights[nPointSize], 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, pszFace);
}

SIZED_FONT::~SIZED_FONT() {
  if (hFont) {
    DeleteObject(hFont);
    hFont = NULL;
  }
}

FONT_SET::FONT_SET(LPCSTR pszFaceName) : pszFace(pszFaceName) {
  for (int i = 0; i < FONT_SLOTS; i++)
    apFonts[i] = new (std::nothrow) SIZED_FONT(FontPointSizes[i], pszFace);
}

FONT_SET::~FONT_SET() {
  for (int i = 0; i < FONT_SLOTS; i++) {
    if (apFonts[i]) {
      delete apFonts[i];
      apFonts[i] = NULL;
    }
  }
}
