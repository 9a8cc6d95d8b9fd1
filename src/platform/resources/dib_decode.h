// Whole images from packed device-independent bitmaps, as they appear in .bmp files and in
// the images of .ico and .cur files: the rows through gdi/dib_format.h, the icon mask on top.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tbw {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, rows top-down
  bool alphaPresent = false;   // a 32-bit image whose fourth bytes are not all 0
};

// Decodes the DIB at `dib` (`size` bytes from its info header on). `bitsOffset` is where the
// pixel rows start, counted from `dib`; 0 means right after the colour table. With
// `iconImage` the header's height covers the colour rows and the AND mask below them: the
// image is the top half, and the mask (set bit = transparent) gives the alpha unless the
// image carries its own. Without it the alpha of every pixel is 0xFF.
// 1, 4, 8, 16, 24 and 32 bits per pixel, BI_RGB and BI_BITFIELDS, bottom-up and top-down.
// False for anything malformed, truncated or larger than 16384 pixels a side.
bool DecodeDib(const uint8_t *dib, size_t size, size_t bitsOffset, bool iconImage,
               DecodedImage *out);

// A whole .bmp file.
bool DecodeBmpFile(const uint8_t *data, size_t size, DecodedImage *out);

// A .bmp file checked as DecodeBmpFile checks it, without decoding: its info header (and
// colour table) at `data + 14`, `headerBytes` long, and its rows at `*bits`.
bool CheckBmpFile(const uint8_t *data, size_t size, int *width, int *height, size_t *headerBytes,
                  const uint8_t **bits);

}  // namespace tbw
