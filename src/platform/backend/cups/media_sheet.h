// What a printer reports of its paper, made into a sheet the printer DC can draw on: a queue
// may report anything (a 9 km sheet, negative margins, 1200 x 600 dpi), and none of it may
// crash the program or distort the picture.
#pragma once
#include "backend/driver.h"

namespace tbw::cups {

struct MediaReport {
  bool known = false;                            // a paper size was told at all
  int width = 0, length = 0;                     // hundredths of a millimetre
  int left = 0, top = 0, right = 0, bottom = 0;  // margins, the same unit
  int dpiX = 0, dpiY = 0;                        // 0: not told
};

// Sheets measure 1 cm to 2 m a side; margins are at least 0 and less than half the sheet;
// device pixels are square, at the lower of the two resolutions (300 dpi when either is
// outside 72..2400). Without a known size, the locale's A4 or Letter.
backend::SheetGeometry SheetFromMedia(const MediaReport &m);

}  // namespace tbw::cups
