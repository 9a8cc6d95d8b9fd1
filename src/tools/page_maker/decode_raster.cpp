#include <stb_image.h>

#include "tools/page_maker/decoders.h"

namespace pagemaker {

namespace {
// Larger pictures than any camera or scanner gives are refused before memory is taken.
constexpr long long kMaxSide = 20000;
constexpr long long kMaxPixels = 80'000'000;
}  // namespace

std::optional<GreyImage> DecodeRaster(const std::vector<uint8_t> &bytes, std::string &why) {
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
    why = std::string("it is not a picture that can be read (") + stbi_failure_reason() + ")";
    return std::nullopt;
  }
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || 1LL * w * h > kMaxPixels) {
    why = "the picture is too large (" + std::to_string(w) + " x " + std::to_string(h) + ")";
    return std::nullopt;
  }
  // Grey and alpha: stb turns colour into grey by luminance.
  stbi_uc *data = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 2);
  if (!data) {
    why = std::string("the picture is damaged (") + stbi_failure_reason() + ")";
    return std::nullopt;
  }
  GreyImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
  const stbi_uc *p = data;
  for (uint8_t &out : image.pixels) {
    const int grey = p[0], alpha = p[1];
    out = static_cast<uint8_t>((grey * alpha + 255 * (255 - alpha) + 127) / 255);
    p += 2;
  }
  stbi_image_free(data);
  return image;
}

}  // namespace pagemaker
