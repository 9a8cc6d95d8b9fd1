#include "resources/dib_decode.h"

#include <cstring>

namespace tbw {
namespace {

constexpr int kMaxSide = 16384;

uint32_t Le32(const uint8_t *p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Value of a bit-field mask scaled to 8 bits; 0 when the mask is empty.
struct Channel {
  uint32_t mask = 0;
  int shift = 0, bits = 0;
  explicit Channel(uint32_t m) : mask(m) {
    if (m == 0) return;
    while (!(m & 1)) m >>= 1, ++shift;
    while (m & 1) m >>= 1, ++bits;
  }
  uint32_t Get(uint32_t v) const {
    if (bits == 0) return 0;
    uint32_t x = (v & mask) >> shift;
    if (bits >= 8) return x >> (bits - 8);
    return (x * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
  }
};

}  // namespace

bool DecodeDib(const uint8_t *dib, size_t size, size_t bitsOffset, bool iconImage,
               DecodedImage *out) {
  if (size < 40) return false;
  const uint32_t headerSize = Le32(dib);
  if (headerSize < 40 || headerSize > size) return false;
  const int32_t width = static_cast<int32_t>(Le32(dib + 4));
  int32_t height = static_cast<int32_t>(Le32(dib + 8));
  const uint16_t bpp = Le16(dib + 14);
  const uint32_t compression = Le32(dib + 16);
  uint32_t clrUsed = Le32(dib + 32);

  const bool topDown = height < 0;
  if (topDown) {
    if (height == INT32_MIN) return false;
    height = -height;
  }
  int rows = height;  // rows of colour pixels in the data
  if (iconImage) {
    if (topDown || height % 2 != 0) return false;
    rows = height / 2;
  }
  if (width <= 0 || rows <= 0 || width > kMaxSide || rows > kMaxSide) return false;

  // BI_RGB, or BI_BITFIELDS for 16 and 32 bits, whose masks follow a 40-byte header (and sit
  // inside the larger headers).
  uint32_t masks[4] = {0, 0, 0, 0};
  size_t tableAt = headerSize;
  if (compression == 3) {
    if (bpp != 16 && bpp != 32) return false;
    // The three masks: after a 40-byte header, or inside a header that holds them.
    if (size < 52 || (headerSize != 40 && headerSize < 52)) return false;
    if (headerSize == 40) tableAt = 52;
    masks[0] = Le32(dib + 40), masks[1] = Le32(dib + 44), masks[2] = Le32(dib + 48);
    if (headerSize >= 56) masks[3] = Le32(dib + 52);
  } else if (compression == 0) {
    if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else {
    return false;  // run-length and embedded formats are not used by our art
  }

  const uint32_t *palette = nullptr;
  std::vector<uint32_t> table;
  if (bpp == 1 || bpp == 4 || bpp == 8) {
    const uint32_t full = 1u << bpp;
    if (clrUsed == 0 || clrUsed > full) clrUsed = full;
    if (tableAt + static_cast<size_t>(clrUsed) * 4 > size) return false;
    table.assign(full, 0);
    for (uint32_t i = 0; i < clrUsed; ++i) table[i] = Le32(dib + tableAt + 4 * i) & 0xFFFFFF;
    palette = table.data();
    tableAt += static_cast<size_t>(clrUsed) * 4;
  } else if (bpp != 16 && bpp != 24 && bpp != 32) {
    return false;
  }

  if (bitsOffset == 0) bitsOffset = tableAt;
  const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  const size_t need = stride * rows;
  if (bitsOffset > size || size - bitsOffset < need) return false;
  // Some writers leave out the mask of an image that has alpha; without either it is opaque.
  const bool maskPresent = size - bitsOffset - need >= maskStride * rows;
  const uint8_t *bits = dib + bitsOffset;

  const Channel r(masks[0]), g(masks[1]), b(masks[2]), a(masks[3]);
  out->width = width;
  out->height = rows;
  out->argb.assign(static_cast<size_t>(width) * rows, 0);
  out->alphaPresent = false;
  for (int y = 0; y < rows; ++y) {
    const int fileRow = topDown ? y : rows - 1 - y;
    const uint8_t *src = bits + stride * fileRow;
    uint32_t *dst = out->argb.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      uint32_t px;
      switch (bpp) {
        case 1:
          px = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
          break;
        case 4:
          px = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
          break;
        case 8:
          px = palette[src[x]];
          break;
        case 16: {
          const uint32_t v = Le16(src + 2 * x);
          px = (r.Get(v) << 16) | (g.Get(v) << 8) | b.Get(v);
          break;
        }
        case 24:
          px = src[3 * x] | (src[3 * x + 1] << 8) | (src[3 * x + 2] << 16);
          break;
        default: {
          const uint32_t v = Le32(src + 4 * x);
          if (compression == 3) {
            px = (r.Get(v) << 16) | (g.Get(v) << 8) | b.Get(v);
            if (masks[3] != 0) px |= a.Get(v) << 24;
          } else {
            px = v;  // BGRA in memory order is 0xAARRGGBB as a little-endian word
          }
          break;
        }
      }
      if (px >> 24) out->alphaPresent = true;
      dst[x] = px;
    }
  }

  if (!iconImage) {
    for (uint32_t &px : out->argb) px |= 0xFF000000u;
    out->alphaPresent = false;
  } else if (!out->alphaPresent) {
    if (!maskPresent) {
      for (uint32_t &px : out->argb) px |= 0xFF000000u;
      return true;
    }
    // No alpha of its own: opaque where the AND mask's bit is clear, transparent where set.
    const uint8_t *mask = bits + stride * rows;
    for (int y = 0; y < rows; ++y) {
      const int fileRow = topDown ? y : rows - 1 - y;
      const uint8_t *m = mask + maskStride * fileRow;
      uint32_t *dst = out->argb.data() + static_cast<size_t>(y) * width;
      for (int x = 0; x < width; ++x) {
        const bool transparent = (m[x >> 3] >> (7 - (x & 7))) & 1;
        dst[x] = transparent ? 0 : (dst[x] & 0xFFFFFF) | 0xFF000000u;
      }
    }
  }
  return true;
}

bool DecodeBmpFile(const uint8_t *data, size_t size, DecodedImage *out) {
  if (data == nullptr || size < 14 + 40 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t offBits = Le32(data + 10);
  if (offBits < 14 + 40 || offBits > size) return false;
  return DecodeDib(data + 14, size - 14, offBits - 14, false, out);
}

}  // namespace tbw
