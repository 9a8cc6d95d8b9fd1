#include "tools/page_maker/line_art_file.h"

namespace pagemaker {

namespace {
void Put(std::vector<uint8_t> &out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; i++) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> LineArtPageFile(const LineMask &page) {
  const uint32_t w = page.width, h = page.height;
  const uint32_t rowBytes = (w + 31) / 32 * 4;
  const uint32_t pixelBytes = rowBytes * h;
  const uint32_t offBits = 14 + 40 + 2 * 4;
  std::vector<uint8_t> out;
  out.reserve(offBits + pixelBytes);
  out.push_back('T');
  out.push_back('B');
  Put(out, offBits + pixelBytes, 4);  // file size
  Put(out, 0, 2);                     // not wiped
  Put(out, 0, 2);
  Put(out, offBits, 4);
  Put(out, 40, 4);  // info header size
  Put(out, w, 4);
  Put(out, h, 4);
  Put(out, 1, 2);  // planes
  Put(out, 1, 2);  // bits a pixel: line art
  Put(out, 0, 4);  // uncompressed
  Put(out, pixelBytes, 4);
  Put(out, 2835, 4);  // 72 dots an inch
  Put(out, 2835, 4);
  Put(out, 2, 4);  // colours used
  Put(out, 2, 4);
  Put(out, 0x00000000, 4);  // black
  Put(out, 0x00ffffff, 4);  // white
  for (uint32_t r = 0; r < h; r++) {
    const uint8_t *line = page.line.data() + static_cast<size_t>(h - 1 - r) * w;
    for (uint32_t b = 0; b < rowBytes; b++) {
      uint8_t bits = 0;
      for (uint32_t k = 0; k < 8; k++) {
        const uint32_t x = b * 8 + k;
        if (x < w && !line[x]) bits |= 0x80 >> k;
      }
      out.push_back(bits);
    }
  }
  return out;
}

}  // namespace pagemaker
