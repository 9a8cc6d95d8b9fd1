// A reader for the picker's 8-bit bitmaps as the build writes them, and their file names.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace swatch {

struct Bmp8 {
  int w = 0, h = 0, bits = 0, compression = -1;
  std::vector<uint32_t> rgb;  // top-down 0xRRGGBB
  uint32_t At(int x, int y) const { return rgb[y * w + x]; }
};

template <typename T>
inline T Field(const std::vector<uint8_t> &b, size_t at) {
  T v;
  memcpy(&v, b.data() + at, sizeof v);
  return v;
}

inline bool ReadBmp(const std::string &path, Bmp8 *out) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  uint32_t offBits = Field<uint32_t>(b, 10);
  out->w = Field<int32_t>(b, 18);
  out->h = Field<int32_t>(b, 22);
  out->bits = Field<uint16_t>(b, 28);
  out->compression = Field<uint32_t>(b, 30);
  uint32_t used = Field<uint32_t>(b, 46);
  if (out->bits != 8 || out->w <= 0 || out->h <= 0) return false;
  size_t stride = (out->w + 3) & ~3;
  if (b.size() < offBits + stride * out->h || 54 + 4 * (used ? used : 256) > offBits) return false;
  out->rgb.resize(out->w * out->h);
  for (int y = 0; y < out->h; y++)
    for (int x = 0; x < out->w; x++) {
      uint8_t i = b[offBits + (out->h - 1 - y) * stride + x];
      const uint8_t *e = &b[54 + 4 * i];
      out->rgb[y * out->w + x] = (e[2] << 16) | (e[1] << 8) | e[0];
    }
  return true;
}

inline std::string SwatchPath(int resource) {
  return std::string(TB_GEN_DIR) + "/bitmaps/swatch/" + std::to_string(resource) + ".bmp";
}

}  // namespace swatch
