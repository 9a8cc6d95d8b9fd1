// Device-independent bitmaps as the transfers read them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi/dib_format.h"
#include "gdi/raster.h"
#include "tbw/gdi.h"

namespace tbw::gdi {

// Reads the header and colour table of a DIB the program hands over (DIB_RGB_COLORS only,
// no more than 65536 pixels a side).
bool ParseDib(const BITMAPINFO *bmi, UINT usage, DibFormat *out);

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
