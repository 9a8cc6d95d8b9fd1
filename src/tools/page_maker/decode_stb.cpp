#include <stb_image.h>

#include "tools/page_maker/decoders.h"

namespace pagemaker {

namespace {
// How many frames a GIF holds, counting up to two: its blocks walked, no pixel decoded.
int GifFrames(const std::vector<uint8_t> &b) {
  if (b.size() < 13) return 0;
  size_t at = 13;
  if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);  // the global colour table
  auto skipSubBlocks = [&] {
    while (at < b.size() && b[at]) at += 1u + b[at];
    at++;
  };
  int frames = 0;
  while (at < b.size() && frames < 2) {
    if (b[at] == 0x21) {  // an extension: its label, then sub-blocks
      at += 2;
      skipSubBlocks();
    } else if (b[at] == 0x2C && at + 10 <= b.size()) {  // an image
      frames++;
      const uint8_t flags = b[at + 9];
      at += 10;
      if (flags & 0x80) at += 3u << ((flags & 7) + 1);
      at++;  // the LZW code size
      skipSubBlocks();
    } else {
      break;  // the trailer, or damage
    }
  }
  return frames;
}
}  // namespace

std::optional<GreyImage> DecodeStb(const std::vector<uint8_t> &bytes, std::string &why) {
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
    why = std::string("it is not a picture that can be read (") + stbi_failure_reason() + ")";
    return std::nullopt;
  }
  if (!PictureSizeAllowed(w, h, why)) return std::nullopt;
  // Grey and alpha: stb turns colour into grey by luminance. A GIF gives its first frame.
  stbi_uc *data = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 2);
  if (!data) {
    why = std::string("the picture is damaged (") + stbi_failure_reason() + ")";
    return std::nullopt;
  }
  GreyImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h), {}};
  ComposeOnWhite(data, image);
  stbi_image_free(data);
  if (bytes.size() >= 4 && bytes[0] == 'G' && bytes[1] == 'I' && GifFrames(bytes) > 1)
    image.notes.push_back("the GIF is animated: its first frame was used");
  return image;
}

}  // namespace pagemaker
