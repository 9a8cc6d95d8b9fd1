// BitBlt, StretchBlt, PatBlt and single pixels.
#include <algorithm>

#include "gdi/printer.h"
#include "gdi/raster.h"
#include "winapi.h"

using namespace tbw;
using namespace tbw::gdi;

namespace {

// The pattern colour of the DC's brush; false when the brush draws nothing.
bool PatternOf(Dc *dc, uint32_t *rgb) {
  Brush *br = GetBrush(dc->brush);
  if (!br || br->hollow) return false;
  *rgb = ToRgb(br->color);
  return true;
}

BOOL Blit(HDC hdcDest, int x, int y, int w, int h, HDC hdcSrc, int sx, int sy, int sw, int sh,
          DWORD rop) {
  Target dst(hdcDest);
  BOOL printed;
  if (dst.dc() && dst.dc()->kind == DcKind::kPrinter &&
      PrinterBlit(hdcDest, x, y, w, h, hdcSrc, sx, sy, sw, sh, rop, &printed)) {
    return printed;
  }
  if (!dst.ok()) return dst.dc() != nullptr;  // a DC with nothing to draw on accepts the call
  uint32_t pattern = 0;
  if (RopUsesPattern(rop) && !PatternOf(dst.dc(), &pattern)) return TRUE;
  if (!RopUsesSource(rop)) {
    return StretchRop(dst, x, y, w, h, nullptr, 0, 0, 0, 0, rop, pattern, {}) ? TRUE : FALSE;
  }
  Target src(hdcSrc);
  if (!src.ok()) return FALSE;
  ColourConversion conv;
  if (src.mono() && !dst.mono()) {
    conv.mode = ColourConversion::kMonoToColour;
    conv.fg = ToRgb(dst.dc()->textColor);
    conv.bg = ToRgb(dst.dc()->bkColor);
  } else if (!src.mono() && dst.mono()) {
    conv.mode = ColourConversion::kColourToMono;
    conv.bk = ToRgb(src.dc()->bkColor);
  }
  sx += src.ox();
  sy += src.oy();
  if (&src.surface() != &dst.surface()) {
    SurfaceSource source(src.surface());
    return StretchRop(dst, x, y, w, h, &source, sx, sy, sw, sh, rop, pattern, conv) ? TRUE : FALSE;
  }
  // Source and destination share pixels: read from a copy of the source rectangle.
  int rx = sx, rw = sw, ry = sy, rh = sh;
  NormaliseExtent(rx, rw);
  NormaliseExtent(ry, rh);
  IRect region = Intersect(IRect{rx, ry, rx + rw, ry + rh},
                           IRect{0, 0, src.surface().width, src.surface().height});
  Surface copy;
  copy.width = region.right - region.left;
  copy.height = region.bottom - region.top;
  copy.pixels.resize(static_cast<size_t>(copy.width) * copy.height);
  for (int r = 0; r < copy.height; ++r) {
    const uint32_t *from = src.surface().Row(region.top + r) + region.left;
    std::copy(from, from + copy.width, copy.Row(r));
  }
  SurfaceSource source(copy);
  return StretchRop(dst, x, y, w, h, &source, sx - region.left, sy - region.top, sw, sh, rop,
                    pattern, conv)
             ? TRUE
             : FALSE;
}

}  // namespace

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return Blit(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                       int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  return Blit(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  if (RopUsesSource(rop)) return FALSE;
  return Blit(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  Target t(hdc);
  if (!t.ok()) return CLR_INVALID;
  IRect at = t.ToSurface(x, y, int64_t(x) + 1, int64_t(y) + 1);
  int px = at.left, py = at.top;
  for (const IRect &c : t.clip()) {
    if (px >= c.left && px < c.right && py >= c.top && py < c.bottom) {
      return ToColorref(t.surface().Row(py)[px]);
    }
  }
  return CLR_INVALID;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Target t(hdc);
  if (!t.ok()) return static_cast<COLORREF>(-1);
  IRect at = t.ToSurface(x, y, int64_t(x) + 1, int64_t(y) + 1);
  int px = at.left, py = at.top;
  for (const IRect &c : t.clip()) {
    if (px >= c.left && px < c.right && py >= c.top && py < c.bottom) {
      uint32_t v = t.Store(ToRgb(color));
      t.surface().Row(py)[px] = v;
      t.Touch(IRect{px, py, px + 1, py + 1});
      return ToColorref(v);
    }
  }
  return static_cast<COLORREF>(-1);
}
