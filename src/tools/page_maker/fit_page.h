// From grey levels to line and paper on the page: the threshold between the two, and the
// drawing fitted into the page with its aspect kept and white margins around it.
#pragma once
#include "tools/page_maker/images.h"

namespace pagemaker {

// The grey level that best splits the drawing into two classes (Otsu's method: the largest
// variance between them), measured on the drawing with its grain smoothed. Pixels darker
// than it are line.
int OtsuThreshold(const GreyImage &image);

// The drawing scaled into the page and centred. A page pixel is line when enough of the
// drawing's pixels under it are: a line one drawing pixel wide survives any reduction. Lines
// that reach the drawing's edge are carried on to the page's.
LineMask FitToPage(const GreyImage &image, int threshold);

}  // namespace pagemaker
