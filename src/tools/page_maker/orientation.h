// Photos taken with the camera turned carry the turn in their EXIF data instead of in their
// pixels; the drawing is turned upright before it is fitted.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/page_maker/images.h"

namespace pagemaker {

// The EXIF orientation of a JPEG file's bytes, 1 to 8; 1 (upright) when it has none or when
// EXIF cannot be read here.
int ExifOrientation(const std::vector<uint8_t> &bytes);

// The image as it is meant to be seen, for an EXIF orientation.
GreyImage Upright(GreyImage image, int orientation);

}  // namespace pagemaker
