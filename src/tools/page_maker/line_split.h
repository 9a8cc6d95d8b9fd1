// Separating line from paper. A phone photo lights the sheet unevenly and shows the table
// around it, so the paper's own brightness is first estimated across the picture; each
// pixel is then judged against the paper around it, as if the sheet were evenly white.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/page_maker/images.h"

namespace pagemaker {

// A rectangle of the drawing's pixels, [x0, x1) x [y0, y1).
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
};

struct LineSplit {
  // The grey level on the evened-out picture (the paper at 255) below which a pixel is line.
  int level = 128;
  // How far apart the line's and the paper's mean grey levels are there: a sheet with no
  // lines on it has next to none.
  int contrast = 255;
  // The sheet itself: the whole picture, or in a photo the paper without the table around.
  Box sheet;
  // The paper's brightness on a coarse grid of cells `cell` pixels square, cell centres
  // interpolated between.
  int cell = 1, gridW = 1, gridH = 1;
  std::vector<uint8_t> paper;
  bool evenPaper = true;         // white everywhere: one level for the whole picture
  std::vector<uint16_t> across;  // each grid row's paper across the picture, in 256ths
};

// The paper estimated and the level chosen from the picture, or `askedLevel` (1..255) used.
LineSplit SplitLineFromPaper(const GreyImage &image, int askedLevel);

// The level of each pixel of row y of the picture `split` was made of, `width` its width
// (the paper's brightness there scaled by `split.level` over 255): a pixel darker than its
// entry is line.
void RowLevels(const LineSplit &split, int y, int width, uint8_t *levels);

}  // namespace pagemaker
