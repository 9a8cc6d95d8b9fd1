#include "tools/page_maker/orientation.h"

#include <utility>

namespace pagemaker {

GreyImage Upright(GreyImage image, int orientation) {
  if (orientation < 2 || orientation > 8) return image;
  const int sw = image.width, sh = image.height;
  const bool turned = orientation >= 5;  // a quarter turn swaps width and height
  GreyImage out{turned ? sh : sw, turned ? sw : sh, std::vector<uint8_t>(image.pixels.size()), {}};
  for (int y = 0; y < out.height; y++)
    for (int x = 0; x < out.width; x++) {
      // The stored pixel that shows at (x, y).
      int sx = x, sy = y;
      switch (orientation) {
        case 2:
          sx = sw - 1 - x;
          break;
        case 3:
          sx = sw - 1 - x, sy = sh - 1 - y;
          break;
        case 4:
          sy = sh - 1 - y;
          break;
        case 5:
          sx = y, sy = x;
          break;
        case 6:
          sx = y, sy = sh - 1 - x;
          break;
        case 7:
          sx = sw - 1 - y, sy = sh - 1 - x;
          break;
        case 8:
          sx = sw - 1 - y, sy = x;
          break;
      }
      out.pixels[static_cast<size_t>(y) * out.width + x] =
          image.pixels[static_cast<size_t>(sy) * sw + sx];
    }
  return out;
}

}  // namespace pagemaker
