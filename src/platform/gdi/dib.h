// Device-independent bitmaps as the transfers read them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi/raster.h"
#include "tbw/gdi.h"

namespace tbw::gdi {

struct DibFormat {
  int width = 0, height = 0;  // height positive; topDown says how rows are stored
  bool topDown = false;
  int bpp = 0;
  size_t stride = 0;  // bytes per row, a multiple of 4
  uint32_t palette[256] = {};
  uint32_t masks[3] = {0, 0, 0};  // 16 and 32 bits per pixel
  int shifts[3] = {0, 0, 0}, bits[3] = {0, 0, 0};
};

// Reads the header and colour table (DIB_RGB_COLORS, BI_RGB or BI_BITFIELDS).
bool ParseDib(const BITMAPINFO *bmi, UINT usage, DibFormat *out);

// Converts n pixels from column x0 of a stored row to 0x00RRGGBB.
void DecodeDibRow(const DibFormat &f, const uint8_t *row, int x0, int n, uint32_t *out);

// Rows of a DIB by top-down index, decoded one row at a time.
class DibSource : public RowSource {
 public:
  DibSource(const DibFormat &f, const uint8_t *bits) : f_(f), bits_(bits) {
    width = f.width;
    height = f.height;
    row_.resize(f.width);
  }
  const uint32_t *Row(int y) override;

 private:
  const DibFormat &f_;
  const uint8_t *bits_;
  std::vector<uint32_t> row_;
  int cached_ = -1;
};

}  // namespace tbw::gdi
