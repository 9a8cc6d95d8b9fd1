// Changes to the lines themselves, before the regions are found.
#pragma once
#include "tools/page_maker/images.h"

namespace pagemaker {

// Line specks (dust, scanner noise) of fewer than `minPixels` pixels become paper.
void RemoveLineSpecks(LineMask &mask, int minPixels);

// Every line at least two pixels wide: each line pixel also covers the pixels to its right,
// below it and diagonally between, so a one-pixel or diagonal line is a solid barrier.
LineMask Thicken(const LineMask &mask);

// Lines grown by one pixel all round (a 3 x 3 square).
LineMask Grow(const LineMask &mask);

}  // namespace pagemaker
