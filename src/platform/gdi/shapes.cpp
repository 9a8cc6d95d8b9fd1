// Filled shapes and lines: FillRect, Rectangle, Ellipse, Polygon, LineTo. A pixel belongs to
// a filled area when its centre lies inside; outlines are drawn with the pen on top.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/contracts.h"
#include "gdi/printer.h"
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

void FillLogicalRect(Target &t, int64_t l, int64_t tp, int64_t r, int64_t b, uint32_t rgb) {
  if (r <= l || b <= tp) return;
  t.FillSurfaceRect(t.ToSurface(l, tp, r, b), rgb);
}

// A double coordinate as an int, kept far from overflowing.
int ToInt(double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); }

// A pen dot of the given width centred on (x, y).
void Dot(Target &t, int x, int y, int width, uint32_t rgb) {
  int64_t l = int64_t(x) - (width - 1) / 2;
  int64_t tp = int64_t(y) - (width - 1) / 2;
  FillLogicalRect(t, l, tp, l + width, tp + width, rgb);
}

// Cuts the segment to `box` (Liang-Barsky); false when nothing of it is inside.
bool ClipSegment(double &x0, double &y0, double &x1, double &y1, const IRect &box) {
  double t0 = 0, t1 = 1, dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - box.left, box.right - 1 - x0, y0 - box.top, box.bottom - 1 - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double r = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
  }
  if (t0 > t1) return false;
  double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
  x0 = ax, y0 = ay;
  return true;
}

// Bresenham from (x0, y0) to (x1, y1); the last point is drawn only if `last`. Only the part
// near the visible area is walked.
void Line(Target &t, int ax, int ay, int bx, int by, int width, uint32_t rgb, bool last) {
  IRect vis = t.VisibleLogical();
  IRect box{vis.left - width, vis.top - width, vis.right + width, vis.bottom + width};
  bool inside = ax >= box.left && ax < box.right && ay >= box.top && ay < box.bottom &&
                bx >= box.left && bx < box.right && by >= box.top && by < box.bottom;
  if (!inside) {
    double x0 = ax, y0 = ay, x1 = bx, y1 = by;
    if (!ClipSegment(x0, y0, x1, y1, box)) return;
    bool endCut = std::lround(x1) != bx || std::lround(y1) != by;
    ax = ToInt(std::round(x0)), ay = ToInt(std::round(y0));
    bx = ToInt(std::round(x1)), by = ToInt(std::round(y1));
    if (endCut) last = true;  // the end left out lies off the surface anyway
  }
  int x0 = ax, y0 = ay;
  int dx = std::abs(bx - x0), sx = x0 < bx ? 1 : -1;
  int dy = -std::abs(by - y0), sy = y0 < by ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    bool end = x0 == bx && y0 == by;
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
  int ymin = pts[0].y;
  int ymax = ymin;
  for (int i = 1; i < n; ++i)
    ymin = std::min<int>(ymin, pts[i].y), ymax = std::max<int>(ymax, pts[i].y);
  // Only rows that can be visible matter.
  IRect vis = t.VisibleLogical();
  ymin = std::max<int>(ymin, vis.top);
  ymax = std::min<int>(ymax, vis.bottom);
  std::vector<double> xs;
  for (int y = ymin; y < ymax; ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (int i = 0; i < n; ++i) {
      const POINT &a = pts[i];
      const POINT &b = pts[(i + 1) % n];
      if ((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y)) {
        xs.push_back(a.x + (yc - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      t.FillSpan(y, ToInt(std::ceil(xs[k] - 0.5)), ToInt(std::ceil(xs[k + 1] - 0.5)), rgb);
    }
  }
}

// Rows of the ellipse inscribed in [l, r) x [tp, b) that can be visible: calls
// span(y, x0, x1) for each.
template <class F>
void EllipseRows(const Target &t, double l, double tp, double r, double b, F span) {
  double cx = (l + r) / 2, cy = (tp + b) / 2, rx = (r - l) / 2, ry = (b - tp) / 2;
  if (rx <= 0 || ry <= 0) return;
  IRect vis = t.VisibleLogical();
  int y0 = std::max(ToInt(std::floor(tp)), vis.top);
  int y1 = std::min(ToInt(std::ceil(b)), vis.bottom);
  for (int y = y0; y < y1; ++y) {
    double dy = (y + 0.5 - cy) / ry;
    if (dy * dy >= 1) continue;
    double dx = rx * std::sqrt(1 - dy * dy);
    int x0 = ToInt(std::ceil(cx - dx - 0.5));
    int x1 = ToInt(std::ceil(cx + dx - 0.5));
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
  int64_t left, top, right, bottom;
  bool hasPen, hasFill;
  uint32_t pen, fill;
  int width = 1;
};

BoxStyle StyleOf(Dc *dc, int left, int top, int right, int bottom) {
  BoxStyle b{std::min<int64_t>(left, right),
             std::min<int64_t>(top, bottom),
             std::max<int64_t>(left, right),
             std::max<int64_t>(top, bottom),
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
  int64_t w = std::min({int64_t(pw), (b.right - b.left + 1) / 2, (b.bottom - b.top + 1) / 2});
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
    if (b.hasFill) EllipseRows(t, b.left, b.top, b.right - 1, b.bottom - 1, spans(b.fill));
    return TRUE;
  }
  int pw = b.width;
  EllipseRows(t, b.left, b.top, b.right, b.bottom, spans(b.pen));
  if (b.hasFill) {
    EllipseRows(t, b.left + pw, b.top + pw, b.right - pw, b.bottom - pw, spans(b.fill));
  }
  return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT *apt, int cpt) {
  if (!apt || cpt < 2) return FALSE;
  if (PrinterPolygon(hdc, apt, cpt)) return TRUE;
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
  IRect dest = t.ToSurface(x, y, int64_t(x) + image.width, int64_t(y) + image.height);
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
