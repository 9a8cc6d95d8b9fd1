#include "tools/page_maker/report.h"

#include <algorithm>
#include <string>

#include "tools/page_maker/make_page.h"

namespace pagemaker {

void ReportRegions(const ColouringPage &page, std::ostream &out) {
  const std::vector<Region> &regions = page.regions;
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

std::string RefusalReason(int count) {
  if (count < kMinRegions)
    return "it gives " + std::to_string(count) + (count == 1 ? " region" : " regions") +
           ", too few to colour (a page needs " + std::to_string(kMinRegions) +
           "): are its lines very faint? Try --threshold 200.";
  return "it gives " + std::to_string(count) + " regions, more than a page can take (" +
         std::to_string(kMaxRegions) +
         "): it looks like a photo or a shaded picture. Use a line drawing, or try a lower "
         "--threshold.";
}

}  // namespace pagemaker
