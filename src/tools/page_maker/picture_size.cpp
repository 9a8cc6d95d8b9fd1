#include <algorithm>
#include <cmath>

#include "tools/page_maker/decoders.h"

namespace pagemaker {

namespace {
// Larger pictures than any camera or scanner gives are refused before memory is taken.
constexpr long long kMaxSide = 20000;
constexpr long long kMaxPixels = 80'000'000;
}  // namespace

bool PictureSizeAllowed(long long width, long long height, std::string &why) {
  if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
      width * height <= kMaxPixels)
    return true;
  why = "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) +
        " pixels)";
  if (width <= 0 || height <= 0) return false;
  // The largest size of the same shape that is read.
  const double scale = std::min({std::sqrt(double(kMaxPixels) / (double(width) * height)),
                                 double(kMaxSide) / width, double(kMaxSide) / height});
  const long long w = std::max(1LL, static_cast<long long>(width * scale));
  const long long h = std::max(1LL, static_cast<long long>(height * scale));
  why += ": scale it down to " + std::to_string(w) + " x " + std::to_string(h) +
         " or less (at most 80 megapixels and 20000 pixels a side)";
  return false;
}

void ComposeOnWhite(const uint8_t *greyAlpha, GreyImage &image) {
  for (uint8_t &out : image.pixels) {
    const int grey = greyAlpha[0], alpha = greyAlpha[1];
    out = static_cast<uint8_t>((grey * alpha + 255 * (255 - alpha) + 127) / 255);
    greyAlpha += 2;
  }
}

}  // namespace pagemaker
