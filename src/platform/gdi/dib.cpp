// StretchDIBits and SetDIBitsToDevice. A bottom-up DIB has its origin at the lower-left
// corner, a top-down one (negative biHeight) at the upper-left; SetDIBitsToDevice counts its
// source point and its scan lines from the bottom for both.
#include "gdi/dib.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "gdi/printer.h"
#include "winapi.h"

namespace tbw::gdi {
namespace {

constexpr uint32_t kBiBitfields = 3;
constexpr int kMaxDibSide = 1 << 16;
// Coordinates beyond this are refused, so that sums cannot overflow.
constexpr int kMaxCoord = 1 << 28;

void SetMask(DibFormat *f, int i, uint32_t mask) {
  f->masks[i] = mask;
  f->shifts[i] = mask ? std::countr_zero(mask) : 0;
  f->bits[i] = std::popcount(mask);
}

inline uint32_t Channel(uint32_t px, const DibFormat &f, int i) {
  if (!f.bits[i]) return 0;
  uint32_t v = (px & f.masks[i]) >> f.shifts[i];
  uint32_t max = f.bits[i] >= 32 ? 0xFFFFFFFFu : ((1u << f.bits[i]) - 1);
  return static_cast<uint32_t>(uint64_t(v) * 255 / max);
}

}  // namespace

bool ParseDib(const BITMAPINFO *bmi, UINT usage, DibFormat *f) {
  if (!bmi || usage != DIB_RGB_COLORS) return false;
  const BITMAPINFOHEADER &h = bmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return false;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > kMaxDibSide) return false;
  if (h.biHeight > kMaxDibSide || h.biHeight < -kMaxDibSide) return false;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  bool bitfields = h.biCompression == kBiBitfields;
  if (h.biCompression != BI_RGB && !(bitfields && (bpp == 16 || bpp == 32))) return false;
  f->width = h.biWidth;
  f->topDown = h.biHeight < 0;
  f->height = f->topDown ? -h.biHeight : h.biHeight;
  f->bpp = bpp;
  f->stride = ((size_t(f->width) * bpp + 31) / 32) * 4;
  const uint8_t *after = reinterpret_cast<const uint8_t *>(bmi) + h.biSize;
  if (bpp <= 8) {
    uint32_t full = 1u << bpp;
    uint32_t count = h.biClrUsed == 0 ? full : std::min<uint32_t>(h.biClrUsed, full);
    std::fill(std::begin(f->palette), std::end(f->palette), 0u);
    const RGBQUAD *table = reinterpret_cast<const RGBQUAD *>(after);
    for (uint32_t i = 0; i < count; ++i) {
      f->palette[i] =
          (uint32_t(table[i].rgbRed) << 16) | (uint32_t(table[i].rgbGreen) << 8) | table[i].rgbBlue;
    }
  } else if (bpp == 16 || bpp == 32) {
    uint32_t m[3];
    if (bitfields) {
      // The three masks follow a 40-byte header, or sit at the same offset in a larger one.
      const uint8_t *p = reinterpret_cast<const uint8_t *>(bmi) + sizeof(BITMAPINFOHEADER);
      std::memcpy(m, p, sizeof m);
    } else if (bpp == 16) {
      m[0] = 0x7C00, m[1] = 0x03E0, m[2] = 0x001F;
    } else {
      m[0] = 0xFF0000, m[1] = 0x00FF00, m[2] = 0x0000FF;
    }
    for (int i = 0; i < 3; ++i) SetMask(f, i, m[i]);
  }
  return true;
}

void DecodeDibRow(const DibFormat &f, const uint8_t *row, int x0, int n, uint32_t *out) {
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
    case 24:
      for (int i = 0; i < n; ++i) {
        const uint8_t *p = row + 3 * (x0 + i);
        out[i] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      }
      return;
    case 16:
    case 32:
      if (f.bpp == 32 && f.masks[0] == 0xFF0000 && f.masks[1] == 0xFF00 && f.masks[2] == 0xFF) {
        for (int i = 0; i < n; ++i) {
          uint32_t px;
          std::memcpy(&px, row + 4 * (x0 + i), 4);
          out[i] = px & 0xFFFFFF;
        }
        return;
      }
      for (int i = 0; i < n; ++i) {
        uint32_t px = 0;
        if (f.bpp == 16) {
          uint16_t v;
          std::memcpy(&v, row + 2 * (x0 + i), 2);
          px = v;
        } else {
          std::memcpy(&px, row + 4 * (x0 + i), 4);
        }
        out[i] = (Channel(px, f, 0) << 16) | (Channel(px, f, 1) << 8) | Channel(px, f, 2);
      }
      return;
  }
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
