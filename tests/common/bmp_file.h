// The bitmaps the asset tools write (8 bits with a colour table, or 24 bits), read back as
// top-down 0xRRGGBB pixels, for the tests that check the art the build drew.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "byte_files.h"

namespace tbt {

struct Bitmap {
  int w = 0, h = 0, bits = 0, compression = -1;
  std::vector<uint32_t> rgb;  // empty when the file could not be read
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
  bool Ok() const { return !rgb.empty(); }
};

template <typename T>
T BmpField(const Bytes &b, size_t at) {
  T v;
  memcpy(&v, b.data() + at, sizeof v);
  return v;
}

inline Bitmap ReadBmpFile(const std::string &path) {
  Bitmap out;
  const Bytes b = ReadBytes(path);
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return out;
  const uint32_t offBits = BmpField<uint32_t>(b, 10);
  const uint32_t headerSize = BmpField<uint32_t>(b, 14);
  const int w = BmpField<int32_t>(b, 18), h = BmpField<int32_t>(b, 22);
  const int bits = BmpField<uint16_t>(b, 28);
  const uint32_t used = BmpField<uint32_t>(b, 46);
  if (w <= 0 || h <= 0 || (bits != 8 && bits != 24)) return out;
  const size_t stride = (static_cast<size_t>(w) * bits / 8 + 3) & ~size_t{3};
  if (b.size() < offBits + stride * h) return out;
  if (bits == 8 && 14 + headerSize + 4 * (used ? used : 256) > offBits) return out;
  out.w = w;
  out.h = h;
  out.bits = bits;
  out.compression = static_cast<int>(BmpField<uint32_t>(b, 30));
  out.rgb.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; y++) {
    const uint8_t *row = &b[offBits + (h - 1 - y) * stride];
    for (int x = 0; x < w; x++) {
      const uint8_t *p = bits == 24 ? row + 3 * x : &b[14 + headerSize + 4 * row[x]];
      out.rgb[static_cast<size_t>(y) * w + x] = (p[2] << 16) | (p[1] << 8) | p[0];
    }
  }
  return out;
}

// The bitmap the build drew for resource `name` (bitmaps/<name>.bmp below the gen folder).
inline Bitmap ReadArt(const std::string &name) {
  return ReadBmpFile(std::string(TB_GEN_DIR) + "/bitmaps/" + name + ".bmp");
}

}  // namespace tbt
