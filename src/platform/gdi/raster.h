// The raster engine behind BitBlt, StretchBlt, PatBlt and the DIB transfers: nearest-neighbour
// stretching with mirroring, clipping of source and destination, and ternary raster operations.
#pragma once
#include <cstdint>

#include "gdi/target.h"

namespace tbw::gdi {

// Pixels read row by row (top-down row index), 0x00RRGGBB. One call per row, never per pixel.
class RowSource {
 public:
  virtual ~RowSource() = default;
  int width = 0, height = 0;
  virtual const uint32_t *Row(int y) = 0;
};

class SurfaceSource : public RowSource {
 public:
  explicit SurfaceSource(Surface &s) : s_(s) {
    width = s.width;
    height = s.height;
  }
  const uint32_t *Row(int y) override { return s_.Row(y); }

 private:
  Surface &s_;
};

// How source colours become destination colours between black-and-white and colour pixels.
struct ColourConversion {
  enum Mode { kNone, kMonoToColour, kColourToMono, kToMono } mode = kNone;
  uint32_t fg = 0, bg = 0xFFFFFF;  // kMonoToColour: black -> fg, white -> bg
  uint32_t bk = 0xFFFFFF;          // kColourToMono: this colour -> white, others black
};

bool RopUsesSource(uint32_t rop);
bool RopUsesPattern(uint32_t rop);

// d[i] = rop(d[i], s[i], p) for n pixels; s may be null when the rop does not read it.
void ApplyRopRow(uint32_t *d, const uint32_t *s, int n, uint32_t p, uint32_t rop);

// Copies source rectangle (sx, sy, sw, sh) (top-down source coordinates) to the logical
// rectangle (x, y, w, h) of the target, stretching and mirroring as the signs say (a negative
// extent covers [x + w, x)). Source pixels outside
// the source leave the destination as it was. Returns false if nothing could be done.
bool StretchRop(Target &t, int x, int y, int w, int h, RowSource *src, int sx, int sy, int sw,
                int sh, uint32_t rop, uint32_t pattern, const ColourConversion &conv);

// Normalises a signed extent: start and length of the covered range, and whether it is mirrored.
inline bool NormaliseExtent(int &start, int &len) {
  if (len >= 0) return false;
  start = start + len;
  len = -len;
  return true;
}

}  // namespace tbw::gdi
