// Whether a page is one a child can colour, judged before anything is written: a blank or
// noisy sheet, a photo or a picture gone black makes lines but no page.
#pragma once
#include <string>

#include "tools/page_maker/colouring_page.h"

namespace pagemaker {

// A page takes this many regions: fewer is no colouring page, more is a photo or shading.
inline constexpr int kMinRegions = 3;
inline constexpr int kMaxRegions = 400;
// At most this share of the drawing's area may be line.
inline constexpr double kMaxInk = 0.30;
// A region this large, and more than two pixels thick somewhere, is one a child can fill.
inline constexpr int kFillablePixels = 100;
// At least this share of the drawing's area must lie in such regions.
inline constexpr double kMinFillable = 0.40;
// Line and paper this close in grey level (on the evened-out picture) are no lines at all.
inline constexpr int kMinContrast = 24;

struct PageMeasures {
  int regions = 0;
  int slivers = 0;      // regions nowhere more than two pixels thick
  double ink = 0;       // the share of the drawing's area that is line
  double fillable = 0;  // the share of the drawing's area in regions a child can fill
};

PageMeasures MeasurePage(const ColouringPage &page);

// Empty when the page can be used; otherwise what is wrong with it and what to try, in a
// parent's words. `level` is the grey level the lines were found with, `asked` whether the
// parent set it.
std::string JudgePage(const ColouringPage &page, const PageMeasures &m, int level, bool asked);

}  // namespace pagemaker
