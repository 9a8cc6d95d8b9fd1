// The one reader of device-independent bitmaps: the info header, the bit-field masks, the
// colour table, and pixel rows to 0xAARRGGBB. The transfers (dib.cpp) and the resource
// images (.bmp, .ico, .cur: resources/dib_decode.cpp) both decode through it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tbw::gdi {

struct DibFormat {
  int width = 0, height = 0;  // height positive; topDown says how rows are stored
  bool topDown = false;
  int bpp = 0;
  size_t stride = 0;       // bytes per row, a multiple of 4
  size_t headerBytes = 0;  // header, masks and colour table: where packed rows start
  uint32_t palette[256] = {};
  // 16 and 32 bits per pixel: red, green, blue and alpha masks (alpha 0: none).
  uint32_t masks[4] = {0, 0, 0, 0};
  int shifts[4] = {0, 0, 0, 0}, bits[4] = {0, 0, 0, 0};
  bool alphaByte = false;  // 32 bits BI_RGB: the fourth byte is the alpha
};

// Reads the header at `dib`, of which `size` bytes may be read. BI_RGB at 1, 4, 8, 16, 24 and
// 32 bits per pixel, and BI_BITFIELDS at 16 and 32. False for anything else, a side that is
// not positive, or a header, masks or colour table that do not fit. Sides are not limited.
bool ReadDibFormat(const uint8_t *dib, size_t size, DibFormat *out);

// Converts n pixels from column x0 of a stored row. Colour channels scale to 8 bits (values
// of fewer bits rounded to the nearest). Without `withAlpha` the top byte is 0; with it the
// format's own alpha, if any, is kept there.
void DecodeDibRow(const DibFormat &f, const uint8_t *row, int x0, int n, uint32_t *out,
                  bool withAlpha = false);

}  // namespace tbw::gdi
