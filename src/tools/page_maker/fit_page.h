// The drawing fitted into the page: cropped to what is drawn on it (in a photo, to the sheet
// without the table around), scaled with its aspect kept and a small white margin around.
#pragma once
#include "tools/page_maker/images.h"
#include "tools/page_maker/line_split.h"

namespace pagemaker {

// White paper the page keeps around a drawing that does not run off its sheet.
inline constexpr int kPageMargin = 10;

// Where the drawing's part `source` lies on the page: at (left, top), width x height.
struct Placement {
  Box source;
  int left = 0, top = 0, width = kPageWidth, height = kPageHeight;
  // The page pixel that the drawing's point (x, y) lands in, or the nearest one on the page.
  int PageX(double x) const;
  int PageY(double y) const;
};

struct FittedPage {
  LineMask lines;
  Placement placement;
};

// The drawing's content scaled into the page and centred. A page pixel is line when enough
// of the drawing's pixels under it are: a line one drawing pixel wide survives any
// reduction. A side where the drawing runs off its sheet goes to the page's edge; where the
// aspect leaves a margin there, the lines that cross that edge are carried across it, so the
// regions they part stay apart. Lines are never drawn on other margins.
FittedPage FitToPage(const GreyImage &image, const LineSplit &split);

}  // namespace pagemaker
