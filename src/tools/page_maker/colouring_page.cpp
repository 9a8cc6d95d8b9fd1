#include "tools/page_maker/colouring_page.h"

#include "tools/page_maker/close_gaps.h"
#include "tools/page_maker/line_shapes.h"

namespace pagemaker {

namespace {
std::vector<Region> Describe(const Components &c, int w, int h) {
  std::vector<Region> regions(c.count);
  for (int i = 0; i < w * h; i++) {
    const int k = c.label[i];
    if (!k) continue;
    Region &r = regions[k - 1];
    if (r.pixels++ == 0) {
      r.x = i % w;
      r.y = i / w;
    }
    const int x = i % w, y = i / w;
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) r.touchesEdge = true;
  }
  return regions;
}
}  // namespace

ColouringPage MakeColouringPage(LineMask fitted) {
  RemoveLineSpecks(fitted, kMinLinePixels);
  ColouringPage page{CloseGaps(Thicken(fitted)), {}, {}, {}, 255, {}};
  const Components pieces = FindComponents(page.lines, 0, Neighbours::Four);
  for (size_t i = 0; i < page.lines.line.size(); i++)
    if (pieces.label[i] && pieces.area[pieces.label[i]] < kMinRegionPixels) page.lines.line[i] = 1;
  page.components = FindComponents(page.lines, 0, Neighbours::Four);
  page.regions = Describe(page.components, page.lines.width, page.lines.height);
  return page;
}

}  // namespace pagemaker
