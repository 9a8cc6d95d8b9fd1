#include "resources/dib_decode.h"

#include "gdi/dib_format.h"

namespace tbw {
namespace {

constexpr int kMaxSide = 16384;

uint32_t Le32(const uint8_t *p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A .bmp file's own header: where its rows start, inside the file and after the info header.
bool BmpRowsAt(const uint8_t *data, size_t size, uint32_t *offBits) {
  if (data == nullptr || size < 14 + 40 || data[0] != 'B' || data[1] != 'M') return false;
  *offBits = Le32(data + 10);
  return *offBits >= 14 + 40 && *offBits <= size;
}

bool IsSet(const uint8_t *row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// An icon image without alpha of its own: opaque where the AND mask's bit is clear,
// transparent where set.
void ApplyMask(const uint8_t *mask, size_t maskStride, bool topDown, DecodedImage *img) {
  for (int y = 0; y < img->height; ++y) {
    const int fileRow = topDown ? y : img->height - 1 - y;
    const uint8_t *m = mask + maskStride * fileRow;
    uint32_t *dst = img->argb.data() + static_cast<size_t>(y) * img->width;
    for (int x = 0; x < img->width; ++x)
      dst[x] = IsSet(m, x) ? 0 : (dst[x] & 0xFFFFFF) | 0xFF000000u;
  }
}

void MakeOpaque(DecodedImage *img) {
  for (uint32_t &px : img->argb) px |= 0xFF000000u;
}

}  // namespace

bool DecodeDib(const uint8_t *dib, size_t size, size_t bitsOffset, bool iconImage,
               DecodedImage *out) {
  gdi::DibFormat f;
  if (!gdi::ReadDibFormat(dib, size, &f)) return false;
  int rows = f.height;  // rows of colour pixels in the data
  if (iconImage) {
    if (f.topDown || f.height % 2 != 0) return false;
    rows = f.height / 2;
  }
  if (f.width > kMaxSide || rows > kMaxSide) return false;

  if (bitsOffset == 0) bitsOffset = f.headerBytes;
  const size_t maskStride = ((static_cast<size_t>(f.width) + 31) / 32) * 4;
  const size_t need = f.stride * rows;
  if (bitsOffset > size || size - bitsOffset < need) return false;
  // Some writers leave out the mask of an image that has alpha; without either it is opaque.
  const bool maskPresent = size - bitsOffset - need >= maskStride * rows;
  const uint8_t *bits = dib + bitsOffset;

  out->width = f.width;
  out->height = rows;
  out->argb.assign(static_cast<size_t>(f.width) * rows, 0);
  out->alphaPresent = false;
  for (int y = 0; y < rows; ++y) {
    const int fileRow = f.topDown ? y : rows - 1 - y;
    uint32_t *dst = out->argb.data() + static_cast<size_t>(y) * f.width;
    DecodeDibRow(f, bits + f.stride * fileRow, 0, f.width, dst, true);
    for (int x = 0; x < f.width && !out->alphaPresent; ++x) out->alphaPresent = (dst[x] >> 24) != 0;
  }

  if (!iconImage) {
    MakeOpaque(out);
    out->alphaPresent = false;
  } else if (!out->alphaPresent) {
    if (maskPresent) {
      ApplyMask(bits + need, maskStride, f.topDown, out);
    } else {
      MakeOpaque(out);
    }
  }
  return true;
}

bool DecodeBmpFile(const uint8_t *data, size_t size, DecodedImage *out) {
  uint32_t offBits = 0;
  return BmpRowsAt(data, size, &offBits) &&
         DecodeDib(data + 14, size - 14, offBits - 14, false, out);
}

bool CheckBmpFile(const uint8_t *data, size_t size, int *width, int *height, size_t *headerBytes,
                  const uint8_t **bits) {
  uint32_t offBits = 0;
  if (!BmpRowsAt(data, size, &offBits)) return false;
  gdi::DibFormat f;
  if (!gdi::ReadDibFormat(data + 14, size - 14, &f)) return false;
  if (f.width > kMaxSide || f.height > kMaxSide) return false;
  if (size - offBits < f.stride * f.height) return false;
  *width = f.width;
  *height = f.height;
  *headerBytes = f.headerBytes;
  *bits = data + offBits;
  return true;
}

}  // namespace tbw
