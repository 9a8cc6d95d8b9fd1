#include "gdi/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tbw/gdi.h"

namespace tbw::gdi {
namespace {

constexpr uint32_t kMask = 0xFFFFFF;
// Coordinates and extents beyond this are refused, so that sums cannot overflow.
constexpr int kMaxCoord = 1 << 28;

uint32_t RopIndex(uint32_t rop) { return (rop >> 16) & 0xFF; }

// Any ternary operation, bit by bit: the index's bit (P << 2 | S << 1 | D) is the result.
inline uint32_t Ternary(uint32_t index, uint32_t d, uint32_t s, uint32_t p) {
  uint32_t r = 0;
  for (int m = 0; m < 8; ++m) {
    if (!(index & (1u << m))) continue;
    r |= ((m & 4) ? p : ~p) & ((m & 2) ? s : ~s) & ((m & 1) ? d : ~d);
  }
  return r & kMask;
}

// Source column (or row) for destination columns first .. first + count - 1 of a stretch of
// dstLen, -1 where it falls outside the source.
void BuildMap(std::vector<int> &map, int first, int count, int dstLen, int srcStart, int srcLen,
              bool mirror, int srcLimit) {
  map.resize(count);
  for (int j = 0; j < count; ++j) {
    int i = first + j;
    int k = srcLen == dstLen
                ? i
                : static_cast<int>((int64_t(2 * i + 1) * srcLen) / (int64_t(2) * dstLen));
    if (mirror) k = srcLen - 1 - k;
    int v = srcStart + k;
    map[j] = (v < 0 || v >= srcLimit) ? -1 : v;
  }
}

void Convert(uint32_t *row, int n, const ColourConversion &c) {
  switch (c.mode) {
    case ColourConversion::kNone:
      return;
    case ColourConversion::kMonoToColour:
      for (int i = 0; i < n; ++i) row[i] = (row[i] & kMask) ? c.bg : c.fg;
      return;
    case ColourConversion::kColourToMono:
      for (int i = 0; i < n; ++i) row[i] = ((row[i] & kMask) == c.bk) ? kMask : 0;
      return;
    case ColourConversion::kToMono:
      for (int i = 0; i < n; ++i) row[i] = MonoOf(row[i]);
      return;
  }
}

// StretchRop at 1:1 without mirroring or conversion: destination pixel (X, Y) reads source
// (sx + X - dest.left, sy + Y - dest.top), so the rows are read in place and need no maps.
void CopyUnstretched(Target &t, const IRect &dest, const IRect &vis, RowSource &src, int sx, int sy,
                     uint32_t rop, uint32_t p) {
  // The destination columns and rows whose source pixel exists.
  int64_t dx = int64_t(sx) - dest.left, dy = int64_t(sy) - dest.top;
  auto clamp = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  IRect readable{clamp(-dx), clamp(-dy), clamp(src.width - dx), clamp(src.height - dy)};
  Surface &surf = t.surface();
  for (const IRect &c : t.clip()) {
    IRect a = Intersect(Intersect(vis, c), readable);
    if (a.Empty()) continue;
    int n = a.right - a.left;
    int scol = static_cast<int>(a.left + dx);
    for (int yy = a.top; yy < a.bottom; ++yy) {
      ApplyRopRow(surf.Row(yy) + a.left, src.Row(static_cast<int>(yy + dy)) + scol, n, p, rop);
    }
  }
  t.Touch(vis);
}

}  // namespace

bool RopUsesSource(uint32_t rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
bool RopUsesPattern(uint32_t rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }

void ApplyRopRow(uint32_t *d, const uint32_t *s, int n, uint32_t p, uint32_t rop) {
  switch (rop) {
    case SRCCOPY:
      std::memmove(d, s, sizeof(uint32_t) * n);
      return;
    case SRCAND:
      for (int i = 0; i < n; ++i) d[i] &= s[i];
      return;
    case SRCPAINT:
      for (int i = 0; i < n; ++i) d[i] |= s[i];
      return;
    case SRCINVERT:
      for (int i = 0; i < n; ++i) d[i] = (d[i] ^ s[i]) & kMask;
      return;
    case PATCOPY:
      std::fill(d, d + n, p);
      return;
    case BLACKNESS:
      std::fill(d, d + n, 0u);
      return;
    case WHITENESS:
      std::fill(d, d + n, kMask);
      return;
    default:
      break;
  }
  uint32_t index = RopIndex(rop);
  for (int i = 0; i < n; ++i) d[i] = Ternary(index, d[i], s ? s[i] : 0, p);
}

bool StretchRop(Target &t, int x, int y, int w, int h, RowSource *src, int sx, int sy, int sw,
                int sh, uint32_t rop, uint32_t pattern, const ColourConversion &conv) {
  if (!t.ok()) return false;
  bool useSrc = RopUsesSource(rop);
  if (useSrc && !src) return false;
  if (w == 0 || h == 0 || (useSrc && (sw == 0 || sh == 0))) return true;
  for (int v : {x, y, w, h, sx, sy, sw, sh}) {
    if (v < -kMaxCoord || v > kMaxCoord) return false;
  }
  bool mirrorX = NormaliseExtent(x, w);
  bool mirrorY = NormaliseExtent(y, h);
  if (useSrc) {
    mirrorX ^= NormaliseExtent(sx, sw);
    mirrorY ^= NormaliseExtent(sy, sh);
  }
  uint32_t p = t.Store(pattern);
  IRect dest = t.ToSurface(x, y, int64_t(x) + w, int64_t(y) + h);
  Surface &surf = t.surface();
  // Only the part that can show is mapped.
  IRect vis{};
  for (const IRect &c : t.clip()) vis = Union(vis, Intersect(dest, c));
  if (vis.Empty()) return true;

  if (useSrc && !mirrorX && !mirrorY && sw == w && sh == h &&
      conv.mode == ColourConversion::kNone) {
    CopyUnstretched(t, dest, vis, *src, sx, sy, rop, p);
    return true;
  }

  std::vector<int> xmap, ymap;  // indexed from vis.left and vis.top
  if (useSrc) {
    BuildMap(xmap, vis.left - dest.left, vis.right - vis.left, w, sx, sw, mirrorX, src->width);
    BuildMap(ymap, vis.top - dest.top, vis.bottom - vis.top, h, sy, sh, mirrorY, src->height);
  }
  bool identityX = useSrc && !mirrorX && sw == w;
  std::vector<uint32_t> buf(useSrc ? vis.right - vis.left : 0);

  for (const IRect &c : t.clip()) {
    IRect a = Intersect(vis, c);
    if (a.Empty()) continue;
    int i0 = a.left - vis.left, i1 = a.right - vis.left;
    if (useSrc) {
      // The mapping is monotonic, so the columns with a source form one run.
      while (i0 < i1 && xmap[i0] < 0) ++i0;
      while (i1 > i0 && xmap[i1 - 1] < 0) --i1;
      if (i0 >= i1) continue;
    }
    int n = i1 - i0;
    for (int yy = a.top; yy < a.bottom; ++yy) {
      uint32_t *drow = surf.Row(yy) + vis.left + i0;
      if (!useSrc) {
        ApplyRopRow(drow, nullptr, n, p, rop);
        continue;
      }
      int syy = ymap[yy - vis.top];
      if (syy < 0) continue;
      const uint32_t *srow = src->Row(syy);
      const uint32_t *s;
      if (identityX && conv.mode == ColourConversion::kNone) {
        s = srow + xmap[i0];
      } else {
        for (int i = i0; i < i1; ++i) buf[i - i0] = srow[xmap[i]];
        Convert(buf.data(), n, conv);
        s = buf.data();
      }
      ApplyRopRow(drow, s, n, p, rop);
    }
  }
  t.Touch(vis);
  return true;
}

}  // namespace tbw::gdi
