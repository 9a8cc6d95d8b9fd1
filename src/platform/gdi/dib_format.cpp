#include "gdi/dib_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tbw::gdi {

namespace {

constexpr uint32_t kBiRgb = 0, kBiBitfields = 3;

uint32_t Le32(const uint8_t *p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void SetMask(DibFormat *f, int i, uint32_t mask) {
  f->masks[i] = mask;
  f->shifts[i] = mask ? std::countr_zero(mask) : 0;
  f->bits[i] = std::popcount(mask);
}

// Channel i of a 16- or 32-bit pixel, scaled to 8 bits.
inline uint32_t Channel(uint32_t px, const DibFormat &f, int i) {
  const int bits = f.bits[i];
  if (bits == 0) return 0;
  const uint32_t v = (px & f.masks[i]) >> f.shifts[i];
  if (bits >= 8) return std::min<uint32_t>(v >> (bits - 8), 255);
  const uint32_t max = (1u << bits) - 1;
  return std::min<uint32_t>((v * 255 + max / 2) / max, 255);
}

inline uint32_t FromMasks(uint32_t px, const DibFormat &f, bool withAlpha) {
  uint32_t out = (Channel(px, f, 0) << 16) | (Channel(px, f, 1) << 8) | Channel(px, f, 2);
  if (withAlpha) out |= (f.alphaByte ? px >> 24 : Channel(px, f, 3)) << 24;
  return out;
}

}  // namespace

bool ReadDibFormat(const uint8_t *dib, size_t size, DibFormat *f) {
  if (!dib || size < 40) return false;
  const uint32_t headerSize = Le32(dib);
  if (headerSize < 40 || headerSize > size) return false;
  const int32_t width = static_cast<int32_t>(Le32(dib + 4));
  int32_t height = static_cast<int32_t>(Le32(dib + 8));
  const int bpp = Le16(dib + 14);
  const uint32_t compression = Le32(dib + 16);
  const uint32_t clrUsed = Le32(dib + 32);
  if (width <= 0 || height == 0 || height == INT32_MIN) return false;

  *f = DibFormat{};
  f->width = width;
  f->topDown = height < 0;
  f->height = f->topDown ? -height : height;
  f->bpp = bpp;
  size_t at = headerSize;
  if (compression == kBiBitfields) {
    if (bpp != 16 && bpp != 32) return false;
    // The masks follow a 40-byte header, or sit at the same place inside one that holds them.
    if (size < 52 || (headerSize != 40 && headerSize < 52)) return false;
    if (headerSize == 40) at = 52;
    for (int i = 0; i < 3; ++i) SetMask(f, i, Le32(dib + 40 + 4 * i));
    if (headerSize >= 56) SetMask(f, 3, Le32(dib + 52));
  } else if (compression == kBiRgb) {
    if (bpp == 16) {
      SetMask(f, 0, 0x7C00), SetMask(f, 1, 0x03E0), SetMask(f, 2, 0x001F);
    } else if (bpp == 32) {
      SetMask(f, 0, 0xFF0000), SetMask(f, 1, 0x00FF00), SetMask(f, 2, 0x0000FF);
      f->alphaByte = true;
    }
  } else {
    return false;  // run-length and embedded formats are not used by our art
  }

  if (bpp == 1 || bpp == 4 || bpp == 8) {
    const uint32_t full = 1u << bpp;
    const uint32_t count = (clrUsed == 0 || clrUsed > full) ? full : clrUsed;
    if (at + static_cast<size_t>(count) * 4 > size) return false;
    for (uint32_t i = 0; i < count; ++i) f->palette[i] = Le32(dib + at + 4 * i) & 0xFFFFFF;
    at += static_cast<size_t>(count) * 4;
  } else if (bpp != 16 && bpp != 24 && bpp != 32) {
    return false;
  }
  f->headerBytes = at;
  f->stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  return true;
}

void DecodeDibRow(const DibFormat &f, const uint8_t *row, int x0, int n, uint32_t *out,
                  bool withAlpha) {
  switch (f.bpp) {
    case 1:
      for (int i = 0; i < n; ++i) {
        int x = x0 + i;
        out[i] = f.palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
      }
      return;
    case 4:
      for (int i = 0; i < n; ++i) {
        int x = x0 + i;
        out[i] = f.palette[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
      }
      return;
    case 8:
      for (int i = 0; i < n; ++i) out[i] = f.palette[row[x0 + i]];
      return;
    case 16:
      for (int i = 0; i < n; ++i) out[i] = FromMasks(Le16(row + 2 * (x0 + i)), f, false);
      return;
    case 24:
      for (int i = 0; i < n; ++i) {
        const uint8_t *p = row + 3 * (x0 + i);
        out[i] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      }
      return;
    case 32:
      if (f.alphaByte) {
        // BGRA in memory order is 0xAARRGGBB as a little-endian word.
        const uint32_t keep = withAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
        for (int i = 0; i < n; ++i) out[i] = Le32(row + 4 * (x0 + i)) & keep;
        return;
      }
      for (int i = 0; i < n; ++i) out[i] = FromMasks(Le32(row + 4 * (x0 + i)), f, withAlpha);
      return;
  }
}

}  // namespace tbw::gdi
