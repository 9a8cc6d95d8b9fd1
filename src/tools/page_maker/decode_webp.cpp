#include <webp/decode.h>
#include <webp/demux.h>

#include "tools/page_maker/decoders.h"

namespace pagemaker {

namespace {
void FromRgba(const uint8_t *rgba, GreyImage &image) {
  std::vector<uint8_t> greyAlpha(image.pixels.size() * 2);
  for (size_t i = 0; i < image.pixels.size(); i++, rgba += 4) {
    greyAlpha[2 * i] =
        static_cast<uint8_t>((rgba[0] * 299 + rgba[1] * 587 + rgba[2] * 114 + 500) / 1000);
    greyAlpha[2 * i + 1] = rgba[3];
  }
  ComposeOnWhite(greyAlpha.data(), image);
}
}  // namespace

std::optional<GreyImage> DecodeWebp(const std::vector<uint8_t> &bytes, std::string &why) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
    why = "it is not a picture that can be read (not a WebP picture)";
    return std::nullopt;
  }
  if (!PictureSizeAllowed(features.width, features.height, why)) return std::nullopt;
  GreyImage image{features.width,
                  features.height,
                  std::vector<uint8_t>(static_cast<size_t>(features.width) * features.height),
                  {}};
  if (!features.has_animation) {
    std::vector<uint8_t> rgba(image.pixels.size() * 4);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), rgba.data(), rgba.size(),
                            features.width * 4)) {
      why = "the picture is damaged";
      return std::nullopt;
    }
    FromRgba(rgba.data(), image);
    return image;
  }
  // An animation: its first frame, as a GIF's.
  const WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder *decoder = WebPAnimDecoderNew(&data, &options);
  WebPAnimInfo info{};
  uint8_t *frame = nullptr;
  int timestamp = 0;
  const bool read = decoder && WebPAnimDecoderGetInfo(decoder, &info) &&
                    info.canvas_width == static_cast<uint32_t>(features.width) &&
                    info.canvas_height == static_cast<uint32_t>(features.height) &&
                    WebPAnimDecoderGetNext(decoder, &frame, &timestamp);
  if (read) FromRgba(frame, image);
  WebPAnimDecoderDelete(decoder);
  if (!read) {
    why = "the picture is damaged";
    return std::nullopt;
  }
  image.notes.push_back("the WebP is animated: its first frame was used");
  return image;
}

}  // namespace pagemaker
