#include <png.h>

#include "tools/page_maker/decoders.h"

namespace pagemaker {

std::optional<GreyImage> DecodePng(const std::vector<uint8_t> &bytes, std::string &why) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    why = std::string("it is not a picture that can be read (") + png.message + ")";
    png_image_free(&png);
    return std::nullopt;
  }
  if (!PictureSizeAllowed(png.width, png.height, why)) {
    png_image_free(&png);
    return std::nullopt;
  }
  // Eight-bit grey and alpha whatever the file holds: libpng turns colour into its luminance.
  png.format = PNG_FORMAT_GA;
  std::vector<uint8_t> greyAlpha(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, greyAlpha.data(), 0, nullptr)) {
    why = std::string("the picture is damaged (") + png.message + ")";
    png_image_free(&png);
    return std::nullopt;
  }
  GreyImage image{static_cast<int>(png.width),
                  static_cast<int>(png.height),
                  std::vector<uint8_t>(static_cast<size_t>(png.width) * png.height),
                  {}};
  ComposeOnWhite(greyAlpha.data(), image);
  return image;
}

}  // namespace pagemaker
