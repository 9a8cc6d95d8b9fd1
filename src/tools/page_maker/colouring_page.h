// The whole change from fitted line art to a page a child can colour, and its regions.
#pragma once
#include <string>
#include <vector>

#include "tools/page_maker/components.h"
#include "tools/page_maker/fit_page.h"
#include "tools/page_maker/images.h"

namespace pagemaker {

// Regions smaller than this become line: too small for a child to hit.
inline constexpr int kMinRegionPixels = 30;
// Line specks smaller than this become paper.
inline constexpr int kMinLinePixels = 10;

struct Region {
  int pixels = 0;
  int x = 0, y = 0;  // its first pixel in reading order, where a parent can find it
  bool touchesEdge = false;
};

struct ColouringPage {
  LineMask lines;                  // the page's line art, every region closed
  Components components;           // the regions: label[i] 1..count, 0 on line
  std::vector<Region> regions;     // regions[k - 1] for label k
  Placement placement;             // where the drawing lies on the page
  int contrast = 255;              // between the drawing's line and paper, as found
  std::vector<std::string> notes;  // how the drawing was read, for the parent
};

ColouringPage MakeColouringPage(LineMask fitted);

}  // namespace pagemaker
