#include "tools/page_maker/line_shapes.h"

#include "tools/page_maker/components.h"

namespace pagemaker {

void RemoveLineSpecks(LineMask &mask, int minPixels) {
  const Components specks = FindComponents(mask, 1, Neighbours::Eight);
  for (size_t i = 0; i < mask.line.size(); i++)
    if (mask.line[i] && specks.area[specks.label[i]] < minPixels) mask.line[i] = 0;
}

namespace {
// Each line pixel spread over the pixels at offsets dx in [x0, x1], dy in [y0, y1].
LineMask Spread(const LineMask &mask, int x0, int x1, int y0, int y1) {
  const int w = mask.width, h = mask.height;
  LineMask out{w, h, std::vector<uint8_t>(mask.line.size(), 0)};
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      if (!mask.line[y * w + x]) continue;
      for (int dy = y0; dy <= y1; dy++)
        for (int dx = x0; dx <= x1; dx++) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < w && ny < h) out.line[ny * w + nx] = 1;
        }
    }
  return out;
}
}  // namespace

LineMask Thicken(const LineMask &mask) { return Spread(mask, 0, 1, 0, 1); }

LineMask Grow(const LineMask &mask) { return Spread(mask, -1, 1, -1, 1); }

}  // namespace pagemaker
