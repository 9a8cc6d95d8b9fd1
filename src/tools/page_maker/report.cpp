#include "tools/page_maker/report.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pagemaker {

void ReportRegions(const ColouringPage &page, const PageMeasures &measures, std::ostream &out) {
  const std::vector<Region> &regions = page.regions;
  out << "Line: " << std::lround(measures.ink * 100)
      << " % of the drawing; in regions to colour: " << std::lround(measures.fillable * 100)
      << " %\n";
  if (regions.empty()) {
    out << "Regions to colour: none\n";
    return;
  }
  const auto [smallest, largest] =
      std::minmax_element(regions.begin(), regions.end(),
                          [](const Region &a, const Region &b) { return a.pixels < b.pixels; });
  out << "Regions to colour: " << regions.size() << " (smallest " << smallest->pixels
      << " pixels, at " << smallest->x << ", " << smallest->y << "; largest " << largest->pixels
      << " pixels)\n";
  int edge = 0;
  for (const Region &r : regions) edge += r.touchesEdge;
  out << "Touching the edge of the picture: " << edge << (edge == 1 ? " region" : " regions")
      << (edge ? ":" : "") << "\n";
  for (const Region &r : regions)
    if (r.touchesEdge)
      out << "  the region at " << r.x << ", " << r.y << " (" << r.pixels << " pixels)\n";
}

}  // namespace pagemaker
