// Drawing on a printer DC: images and fills go onto the recorded sheet in device pixels.
#include <algorithm>
#include <utility>

#include "gdi/dib.h"
#include "gdi/printer.h"
#include "gdi/target.h"
#include "winapi.h"

namespace tbw::gdi {
namespace {

bool PatternColour(HDC hdc, uint32_t *rgb) {
  Dc *dc = GetDc(hdc);
  Brush *br = dc ? GetBrush(dc->brush) : nullptr;
  if (!br || br->hollow) return false;
  *rgb = ToRgb(br->color);
  return true;
}

// Places the part of source rectangle (sx, sy, sw, sh) that lies inside [0, srcW) x [0, srcH)
// on destination rectangle (x, y, w, h), scaled alike; false when nothing of it is inside.
struct Placed {
  int sx0, sy0, sx1, sy1;
  double x, y, w, h;
};
bool Place(int x, int y, int w, int h, int sx, int sy, int sw, int sh, int srcW, int srcH,
           Placed *out) {
  if (sw <= 0 || sh <= 0 || w == 0 || h == 0) return false;
  int sx0 = std::max(sx, 0), sy0 = std::max(sy, 0);
  int sx1 = std::min<int64_t>(int64_t(sx) + sw, srcW),
      sy1 = std::min<int64_t>(int64_t(sy) + sh, srcH);
  if (sx1 <= sx0 || sy1 <= sy0) return false;
  double kx = double(w) / sw, ky = double(h) / sh;
  *out = Placed{sx0,
                sy0,
                sx1,
                sy1,
                x + (sx0 - sx) * kx,
                y + (sy0 - sy) * ky,
                (sx1 - sx0) * kx,
                (sy1 - sy0) * ky};
  return true;
}

}  // namespace

bool PrinterBlit(HDC hdc, int x, int y, int w, int h, HDC hdcSrc, int sx, int sy, int sw, int sh,
                 DWORD rop, BOOL *result) {
  bool isPrinter = false;
  PdfSheet *sheet = PrinterSheet(hdc, &isPrinter);
  if (!isPrinter) return false;
  *result = TRUE;
  if (!sheet) return true;
  if (rop == WHITENESS || rop == BLACKNESS) {
    sheet->Rect(x, y, w, h, rop == WHITENESS ? 0xFFFFFF : 0);
    return true;
  }
  if (!RopUsesSource(rop)) {
    uint32_t rgb;
    if (PatternColour(hdc, &rgb)) sheet->Rect(x, y, w, h, rgb);
    return true;
  }
  // Every other operation prints as a copy of the source.
  Target src(hdcSrc);
  if (!src.ok()) {
    *result = FALSE;
    return true;
  }
  Placed p;
  if (!Place(x, y, w, h, sx + src.ox(), sy + src.oy(), sw, sh, src.surface().width,
             src.surface().height, &p))
    return true;
  Surface part;
  part.width = p.sx1 - p.sx0;
  part.height = p.sy1 - p.sy0;
  part.pixels.resize(size_t(part.width) * part.height);
  for (int r = 0; r < part.height; ++r) {
    const uint32_t *from = src.surface().Row(p.sy0 + r) + p.sx0;
    std::copy(from, from + part.width, part.Row(r));
  }
  sheet->Image(p.x, p.y, p.w, p.h, part);
  return true;
}

bool PrinterDib(HDC hdc, int x, int y, int w, int h, const DibFormat &f, const uint8_t *bits,
                int sx, int syTop, int sw, int sh) {
  bool isPrinter = false;
  PdfSheet *sheet = PrinterSheet(hdc, &isPrinter);
  if (!isPrinter) return false;
  Placed p;
  if (!sheet || !Place(x, y, w, h, sx, syTop, sw, sh, f.width, f.height, &p)) return true;
  DibSource rows(f, bits);
  Surface part;
  part.width = p.sx1 - p.sx0;
  part.height = p.sy1 - p.sy0;
  part.pixels.resize(size_t(part.width) * part.height);
  for (int r = 0; r < part.height; ++r) {
    const uint32_t *from = rows.Row(p.sy0 + r) + p.sx0;
    std::copy(from, from + part.width, part.Row(r));
  }
  sheet->Image(p.x, p.y, p.w, p.h, part);
  return true;
}

bool PrinterPolygon(HDC hdc, const POINT *pts, int n) {
  bool isPrinter = false;
  PdfSheet *sheet = PrinterSheet(hdc, &isPrinter);
  if (!isPrinter) return false;
  if (!sheet) return true;
  Dc *dc = GetDc(hdc);
  uint32_t fill = 0;
  int64_t fillArg = PatternColour(hdc, &fill) ? int64_t(fill) : -1;
  Pen *pen = GetPen(dc->pen);
  int64_t penArg = pen && pen->style != PS_NULL ? int64_t(ToRgb(pen->color)) : -1;
  std::vector<std::pair<int, int>> v;
  for (int i = 0; i < n; ++i) v.emplace_back(pts[i].x, pts[i].y);
  sheet->Polygon(v, fillArg, penArg, pen ? pen->width : 1);
  return true;
}

}  // namespace tbw::gdi
