#include <algorithm>
#include <cmath>

#include "tools/page_maker/decoders.h"

namespace pagemaker {

bool VectorRenderSize(double width, double height, int &outWidth, int &outHeight) {
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) return false;
  const double scale = std::min(2.0 * kPageWidth / width, 2.0 * kPageHeight / height);
  if (!std::isfinite(scale)) return false;
  outWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
  outHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
  return true;
}

GreyImage GreyFromPremultiplied(const uint8_t *data, int width, int height, int stride) {
  GreyImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height), {}};
  for (int y = 0; y < height; y++) {
    // Cairo's native-endian words: on little-endian machines blue, green, red, alpha.
    const uint8_t *p = data + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; x++, p += 4) {
      const int paper = 255 - p[3];  // premultiplied: white shows through what is transparent
      const int luma = (p[2] * 299 + p[1] * 587 + p[0] * 114 + 500) / 1000;
      image.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(luma + paper);
    }
  }
  return image;
}

}  // namespace pagemaker
