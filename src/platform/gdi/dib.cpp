// StretchDIBits and SetDIBitsToDevice. A bottom-up DIB has its origin at the lower-left
// corner, a top-down one (negative biHeight) at the upper-left; SetDIBitsToDevice counts its
// source point and its scan lines from the bottom for both.
#include "gdi/dib.h"

#include <algorithm>
#include <cstring>

#include "gdi/printer.h"
#include "winapi.h"

namespace tbw::gdi {
namespace {

constexpr int kMaxDibSide = 1 << 16;
// Coordinates beyond this are refused, so that sums cannot overflow.
constexpr int kMaxCoord = 1 << 28;

}  // namespace

bool ParseDib(const BITMAPINFO *bmi, UINT usage, DibFormat *f) {
  if (!bmi || usage != DIB_RGB_COLORS) return false;
  // The program's pointer is trusted for as much as the header says, as the system does.
  if (!ReadDibFormat(reinterpret_cast<const uint8_t *>(bmi), SIZE_MAX, f)) return false;
  return f->width <= kMaxDibSide && f->height <= kMaxDibSide;
}

const uint32_t *DibSource::Row(int y) {
  if (y != cached_) {
    int mem = f_.topDown ? y : f_.height - 1 - y;
    DecodeDibRow(f_, bits_ + f_.stride * mem, 0, f_.width, row_.data());
    cached_ = y;
  }
  return row_.data();
}

namespace {

// Writes n source pixels, already 0x00RRGGBB, to logical row y from column x (clipped).
IRect WriteRow(Target &t, int64_t x, int64_t y, const uint32_t *px, int n) {
  IRect row = t.ToSurface(x, y, x + n, y + 1);
  int sx = row.left, sy = row.top;
  for (const IRect &c : t.clip()) {
    if (sy < c.top || sy >= c.bottom) continue;
    int a = std::max(sx, c.left), b = std::min(row.right, c.right);
    if (a >= b) continue;
    uint32_t *d = t.surface().Row(sy) + a;
    const uint32_t *s = px + (a - sx);
    if (t.mono()) {
      for (int i = 0; i < b - a; ++i) d[i] = MonoOf(s[i]);
    } else {
      std::memcpy(d, s, sizeof(uint32_t) * (b - a));
    }
  }
  return row;
}

// The page's case: 8 bits per pixel, 1:1, SRCCOPY, straight through the colour table.
void CopyIndexed8(Target &t, const DibFormat &f, const uint8_t *bits, int xDest, int yDest, int w,
                  int h, int sxTop, int syTop) {
  // Keep the source rectangle inside the DIB.
  if (sxTop < 0) xDest -= sxTop, w += sxTop, sxTop = 0;
  if (syTop < 0) yDest -= syTop, h += syTop, syTop = 0;
  w = std::min(w, f.width - sxTop);
  h = std::min(h, f.height - syTop);
  if (w <= 0 || h <= 0) return;
  IRect dest = t.ToSurface(xDest, yDest, int64_t(xDest) + w, int64_t(yDest) + h);
  for (const IRect &c : t.clip()) {
    IRect a = Intersect(dest, c);
    if (a.Empty()) continue;
    int n = a.right - a.left;
    int sx = sxTop + (a.left - dest.left);
    for (int yy = a.top; yy < a.bottom; ++yy) {
      int sy = syTop + (yy - dest.top);
      int mem = f.topDown ? sy : f.height - 1 - sy;
      const uint8_t *src = bits + f.stride * mem + sx;
      uint32_t *d = t.surface().Row(yy) + a.left;
      for (int i = 0; i < n; ++i) d[i] = f.palette[src[i]];
    }
  }
  t.Touch(dest);
}

}  // namespace
}  // namespace tbw::gdi

using namespace tbw;
using namespace tbw::gdi;

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc,
                         int ySrc, int SrcWidth, int SrcHeight, const void *lpBits,
                         const BITMAPINFO *lpbmi, UINT iUsage, DWORD rop) {
  DibFormat f;
  if (!lpBits || !ParseDib(lpbmi, iUsage, &f)) return 0;
  for (int v : {xDest, yDest, DestWidth, DestHeight, xSrc, ySrc, SrcWidth, SrcHeight}) {
    if (v < -kMaxCoord || v > kMaxCoord) return 0;
  }
  const uint8_t *bits = static_cast<const uint8_t *>(lpBits);
  // Source rows in top-down terms. A bottom-up DIB counts ySrc up from its bottom row; the
  // destination's top takes the source rectangle's top row.
  int sy = f.topDown ? ySrc : f.height - ySrc - SrcHeight;
  if (PrinterDib(hdc, xDest, yDest, DestWidth, DestHeight, f, bits, xSrc, sy, SrcWidth, SrcHeight))
    return std::abs(SrcHeight);
  Target t(hdc);
  if (!t.ok()) return t.dc() ? std::abs(SrcHeight) : 0;
  if (f.bpp == 8 && rop == SRCCOPY && !t.mono() && DestWidth > 0 && DestWidth == SrcWidth &&
      DestHeight > 0 && DestHeight == SrcHeight) {
    CopyIndexed8(t, f, bits, xDest, yDest, DestWidth, DestHeight, xSrc, sy);
    return SrcHeight;
  }
  uint32_t pattern = 0;
  if (RopUsesPattern(rop)) {
    Brush *br = GetBrush(t.dc()->brush);
    if (!br || br->hollow) return std::abs(SrcHeight);
    pattern = ToRgb(br->color);
  }
  DibSource source(f, bits);
  ColourConversion conv;
  if (t.mono()) conv.mode = ColourConversion::kToMono;
  if (!StretchRop(t, xDest, yDest, DestWidth, DestHeight, &source, xSrc, sy, SrcWidth, SrcHeight,
                  rop, pattern, conv)) {
    return 0;
  }
  return std::abs(SrcHeight);
}

int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                             UINT StartScan, UINT cLines, const void *lpvBits,
                             const BITMAPINFO *lpbmi, UINT ColorUse) {
  DibFormat f;
  if (!lpvBits || !ParseDib(lpbmi, ColorUse, &f)) return 0;
  if (w > uint32_t(kMaxDibSide) || h > uint32_t(kMaxDibSide)) return 0;
  // The band of scan lines (counted from the bottom) that lpvBits holds.
  int64_t bandLo = StartScan;
  int64_t bandHi = std::min<int64_t>(int64_t(StartScan) + cLines, f.height);
  if (bandHi <= bandLo) return 0;
  int lines = static_cast<int>(bandHi - bandLo);
  {
    // On a printer, the scans the band holds, as one unscaled image.
    int64_t s0 = std::max<int64_t>(ySrc, bandLo), s1 = std::min<int64_t>(int64_t(ySrc) + h, bandHi);
    int topScan = static_cast<int>(s1 - 1);
    int64_t dy = int64_t(yDest) + ySrc + int64_t(h) - 1 - topScan;
    // The band as a DIB of its own, rows counted top-down from its highest scan.
    DibFormat band = f;
    band.height = lines;
    const uint8_t *bandBits = static_cast<const uint8_t *>(lpvBits);
    int syTop = f.topDown ? static_cast<int>(int64_t(StartScan) + cLines - 1 - topScan)
                          : static_cast<int>(bandHi - 1 - topScan);
    if (f.topDown) band.height = static_cast<int>(cLines);
    int rows = s1 > s0 ? static_cast<int>(s1 - s0) : 0;
    if (rows > 0 && PrinterDib(hdc, xDest, static_cast<int>(dy), static_cast<int>(w), rows, band,
                               bandBits, xSrc, syTop, static_cast<int>(w), rows))
      return lines;
    bool isPrinter = false;
    if (rows <= 0 && (PrinterSheet(hdc, &isPrinter), isPrinter)) return lines;
  }
  Target t(hdc);
  if (!t.ok()) return t.dc() ? lines : 0;
  const uint8_t *bits = static_cast<const uint8_t *>(lpvBits);
  int width = static_cast<int>(w), height = static_cast<int>(h);
  // Source columns inside the DIB.
  int c0 = std::max(xSrc, 0), c1 = std::min<int64_t>(int64_t(xSrc) + width, f.width);
  if (c1 <= c0) return lines;
  int n = c1 - c0;
  std::vector<uint32_t> row(n);
  int64_t s0 = std::max<int64_t>(ySrc, bandLo);
  int64_t s1 = std::min<int64_t>(int64_t(ySrc) + height, bandHi);
  IRect touched{};
  for (int64_t s = s0; s < s1; ++s) {
    // Scan s from the bottom: its place in the buffer, and its row on the device (the
    // rectangle's top is its highest scan).
    int64_t mem = f.topDown ? (int64_t(StartScan) + cLines - 1 - s) : (s - StartScan);
    int64_t dy = int64_t(yDest) + ySrc + height - 1 - s;
    DecodeDibRow(f, bits + f.stride * mem, c0, n, row.data());
    int64_t dx = int64_t(xDest) + c0 - xSrc;
    touched = Union(touched, WriteRow(t, dx, dy, row.data(), n));
  }
  t.Touch(touched);
  return lines;
}
