// The dialogs' fonts: one face in seven sizes, made when the program starts and kept to its
// end.
#pragma once
#include "winapi.h"

#define FONT_SLOTS 7
#define FONT_MAX_POINTS 72

// The point size of each slot: 8, 10, 11, 12, 18, 24, 36.
extern const int FontPointSizes[FONT_SLOTS];
// Character heights at 96 dots per inch for 0..72 points, negative so that fonts are matched
// by character height.
extern const int FontHeights[FONT_MAX_POINTS + 1];

// One font of one point size; hFont is NULL when it could not be made.
class SIZED_FONT {
 public:
  SIZED_FONT(int nPointSize, LPCSTR pszFace);
  virtual ~SIZED_FONT();
  SIZED_FONT(const SIZED_FONT &) = delete;
  SIZED_FONT &operator=(const SIZED_FONT &) = delete;

  const int *pHeights;
  HFONT hFont;
};

// One face in the seven sizes of FontPointSizes; a slot is NULL when its object could not be
// allocated.
class FONT_SET {
 public:
  explicit FONT_SET(LPCSTR pszFaceName);
  ~FONT_SET();
  FONT_SET(const FONT_SET &) = delete;
  FONT_SET &operator=(const FONT_SET &) = delete;

  // The font of slot i, or NULL when there is none (the control keeps the system font).
  HFONT Font(int i) const { return apFonts[i] ? apFonts[i]->hFont : NULL; }

  LPCSTR pszFace;
  SIZED_FONT *apFonts[FONT_SLOTS];
};

// Slots used by the dialogs.
#define FONT_8PT 0
#define FONT_10PT 1
#define FONT_12PT 3

extern FONT_SET ArialFonts;      // "arial"
extern FONT_SET ArialBoldFonts;  // "arial bold"
