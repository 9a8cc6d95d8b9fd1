// Filled shapes and lines: FillRect, Rectangle, Ellipse, Polygon, LineTo. A pixel belongs to
// a filled area when its centre lies inside; outlines are drawn with the pen on top.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/contracts.h"
#include "gdi/target.h"
#include "winapi.h"

using namespace tbw;
using namespace tbw::gdi;

namespace {

bool BrushColour(HBRUSH h, uint32_t *rgb) {
  Brush *br = GetBrush(h);
  if (!br || br->hollow) return false;
  *rgb = ToRgb(br->color);
  return true;
}

// The pen's colour and width; false for a null pen.
bool PenOf(Dc *dc, uint32_t *rgb, int *width) {
  Pen *pen = GetPen(dc->pen);
  if (!pen || pen->style == PS_NULL) return false;
  *rgb = ToRgb(pen->color);
  *width = pen->width;
  return true;
}

void FillLogicalRect(Target &t, int l, int tp, int r, int b, uint32_t rgb) {
  if (r <= l || b <= tp) return;
  t.FillSurfaceRect(IRect{l + t.ox(), tp + t.oy(), r + t.ox(), b + t.oy()}, rgb);
}

// A pen dot of the given width centred on (x, y).
void Dot(Target &t, int x, int y, int width, uint32_t rgb) {
  int l = x - (width - 1) / 2;
  int tp = y - (width - 1) / 2;
  FillLogicalRect(t, l, tp, l + width, tp + width, rgb);
}

// Bresenham from (x0, y0) to (x1, y1); the last point is drawn only if `last`.
void Line(Target &t, int x0, int y0, int x1, int y1, int width, uint32_t rgb, bool last) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    bool end = x0 == x1 && y0 == y1;
    if (end && !last) break;
    Dot(t, x0, y0, width, rgb);
    if (end) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

// Alternate-rule fill of a polygon, pixel centres.
void FillPolygon(Target &t, const POINT *pts, int n, uint32_t rgb) {
  int ymin = pts[0].y, ymax = pts[0].y;
  for (int i = 1; i < n; ++i)
    ymin = std::min<int>(ymin, pts[i].y), ymax = std::max<int>(ymax, pts[i].y);
  // Only rows that can be visible matter.
  int top = -t.oy(), bottom = t.surface().height - t.oy();
  ymin = std::max(ymin, top);
  ymax = std::min(ymax, bottom);
  std::vector<double> xs;
  for (int y = ymin; y < ymax; ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (int i = 0; i < n; ++i) {
      const POINT &a = pts[i];
      const POINT &b = pts[(i + 1) % n];
      if ((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y)) {
        xs.push_back(a.x + (yc - a.y) * double(b.x - a.x) / double(b.y - a.y));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      int x0 = static_cast<int>(std::ceil(xs[k] - 0.5));
      int x1 = static_cast<int>(std::ceil(xs[k + 1] - 0.5));
      t.FillSpan(y, x0, x1, rgb);
    }
  }
}

// Rows of the ellipse inscribed in [l, r) x [tp, b): calls span(y, x0, x1) for each row.
template <class F>
void EllipseRows(double l, double tp, double r, double b, F span) {
  double cx = (l + r) / 2, cy = (tp + b) / 2, rx = (r - l) / 2, ry = (b - tp) / 2;
  if (rx <= 0 || ry <= 0) return;
  for (int y = static_cast<int>(std::floor(tp)); y < static_cast<int>(std::ceil(b)); ++y) {
    double dy = (y + 0.5 - cy) / ry;
    if (dy * dy >= 1) continue;
    double dx = rx * std::sqrt(1 - dy * dy);
    int x0 = static_cast<int>(std::ceil(cx - dx - 0.5));
    int x1 = static_cast<int>(std::ceil(cx + dx - 0.5));
    if (x1 > x0) span(y, x0, x1);
  }
}

}  // namespace

int WINAPI FillRect(HDC hDC, const RECT *lprc, HBRUSH hbr) {
  if (!lprc) return 0;
  Target t(hDC);
  if (!t.dc()) return 0;
  uint32_t rgb;
  if (!BrushColour(hbr, &rgb)) return GetBrush(hbr) ? 1 : 0;
  if (t.ok()) FillLogicalRect(t, lprc->left, lprc->top, lprc->right, lprc->bottom, rgb);
  return 1;
}

namespace {

// What a box-shaped figure is drawn with, its corners put in order.
struct BoxStyle {
  int left, top, right, bottom;
  bool hasPen, hasFill;
  uint32_t pen, fill;
  int width = 1;
};

BoxStyle StyleOf(Dc *dc, int left, int top, int right, int bottom) {
  BoxStyle b{std::min(left, right),
             std::min(top, bottom),
             std::max(left, right),
             std::max(top, bottom),
             false,
             false,
             0,
             0};
  b.hasPen = PenOf(dc, &b.pen, &b.width);
  b.hasFill = BrushColour(dc->brush, &b.fill);
  return b;
}

}  // namespace

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Target t(hdc);
  if (!t.dc()) return FALSE;
  if (!t.ok()) return TRUE;
  BoxStyle b = StyleOf(t.dc(), left, top, right, bottom);
  if (!b.hasPen) {
    // Without a pen the filled area is one pixel smaller each way, as on Windows.
    if (b.hasFill) FillLogicalRect(t, b.left, b.top, b.right - 1, b.bottom - 1, b.fill);
    return TRUE;
  }
  int pw = b.width;
  if (b.hasFill) FillLogicalRect(t, b.left + pw, b.top + pw, b.right - pw, b.bottom - pw, b.fill);
  int w = std::min({pw, (b.right - b.left + 1) / 2, (b.bottom - b.top + 1) / 2});
  FillLogicalRect(t, b.left, b.top, b.right, b.top + w, b.pen);
  FillLogicalRect(t, b.left, b.bottom - w, b.right, b.bottom, b.pen);
  FillLogicalRect(t, b.left, b.top + w, b.left + w, b.bottom - w, b.pen);
  FillLogicalRect(t, b.right - w, b.top + w, b.right, b.bottom - w, b.pen);
  return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  Target t(hdc);
  if (!t.dc()) return FALSE;
  if (!t.ok()) return TRUE;
  BoxStyle b = StyleOf(t.dc(), left, top, right, bottom);
  auto spans = [&t](uint32_t rgb) {
    return [&t, rgb](int y, int x0, int x1) { t.FillSpan(y, x0, x1, rgb); };
  };
  if (!b.hasPen) {
    if (b.hasFill) EllipseRows(b.left, b.top, b.right - 1, b.bottom - 1, spans(b.fill));
    return TRUE;
  }
  int pw = b.width;
  EllipseRows(b.left, b.top, b.right, b.bottom, spans(b.pen));
  if (b.hasFill) {
    EllipseRows(b.left + pw, b.top + pw, b.right - pw, b.bottom - pw, spans(b.fill));
  }
  return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT *apt, int cpt) {
  if (!apt || cpt < 2) return FALSE;
  Target t(hdc);
  if (!t.dc()) return FALSE;
  if (!t.ok()) return TRUE;
  uint32_t fill, pen;
  int width = 1;
  if (BrushColour(t.dc()->brush, &fill)) FillPolygon(t, apt, cpt, fill);
  if (PenOf(t.dc(), &pen, &width)) {
    for (int i = 0; i < cpt; ++i) {
      const POINT &a = apt[i];
      const POINT &b = apt[(i + 1) % cpt];
      Line(t, a.x, a.y, b.x, b.y, width, pen, true);
    }
  }
  return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  Target t(hdc);
  Dc *dc = t.dc();
  if (!dc) return FALSE;
  uint32_t pen;
  int width = 1;
  if (t.ok() && PenOf(dc, &pen, &width)) Line(t, dc->pos.x, dc->pos.y, x, y, width, pen, false);
  dc->pos = POINT{x, y};
  return TRUE;
}

namespace tbw {

void DrawArgbImage(HDC hdc, int x, int y, const CursorImage &image) {
  Target t(hdc);
  if (!t.ok() || image.width <= 0 || image.height <= 0) return;
  if (image.argb.size() < static_cast<size_t>(image.width) * image.height) return;
  IRect dest{x + t.ox(), y + t.oy(), x + t.ox() + image.width, y + t.oy() + image.height};
  for (const IRect &c : t.clip()) {
    IRect a = Intersect(dest, c);
    if (a.Empty()) continue;
    for (int yy = a.top; yy < a.bottom; ++yy) {
      const uint32_t *src = image.argb.data() + size_t(yy - dest.top) * image.width;
      uint32_t *d = t.surface().Row(yy);
      for (int xx = a.left; xx < a.right; ++xx) {
        uint32_t s = src[xx - dest.left];
        uint32_t alpha = s >> 24;
        if (alpha == 0) continue;
        uint32_t o = d[xx];
        uint32_t r = (((s >> 16) & 0xFF) * alpha + ((o >> 16) & 0xFF) * (255 - alpha) + 127) / 255;
        uint32_t g = (((s >> 8) & 0xFF) * alpha + ((o >> 8) & 0xFF) * (255 - alpha) + 127) / 255;
        uint32_t b = ((s & 0xFF) * alpha + (o & 0xFF) * (255 - alpha) + 127) / 255;
        d[xx] = t.Store((r << 16) | (g << 8) | b);
      }
    }
  }
  t.Touch(dest);
}

}  // namespace tbw
